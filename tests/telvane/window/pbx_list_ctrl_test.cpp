/*
 * Drives a call list window with rows, ticks, mouse events and paints, and checks its arrow, grid,
 * selection lock, colours and the events its owner receives. The rows are ListEntry objects that
 * exist apart from the window, and their list and settings are static, so the fixture resets them
 * around each test. Tests change rows directly, then let the window react through a tick, a mouse
 * event, OnItemEvent or a paint. Painting also changes state, since it widens narrow columns and
 * moves the arrow off a row that stopped ringing.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>

#include "telvane/list/list_entry.h"
#include "telvane/window/pbx_list_ctrl.h"
#include "telvane/window/pbx_list_owner.h"

namespace telvane {
namespace {

// Records the events a window fires, in order, as readable lines; an optional
// action runs inside each event, as a host's handler would.
class RecordingOwner : public PBXListOwner {
public:
    std::vector<std::string> events;
    std::function<void()> onEvent;

    void ExtFireTrunkItemClick(const std::string& trunk) override { Record("click " + trunk); }
    void ExtFireAllIdleShrink() override { Record("shrink"); }
    void ExtFireNoLongerIdleExpand() override { Record("expand"); }
    void ExtFireTimeoutNotification(std::int16_t type, const std::string& trunk) override {
        Record("timeout " + std::to_string(type) + " " + trunk);
    }

private:
    // Stores the event before running the action, so the record is complete even when the action
    // destroys the window or clears the rows.
    void Record(std::string event) {
        events.push_back(std::move(event));
        if (onEvent) {
            onEvent();
        }
    }
};

// A window laid out as the control lays it out, shown offscreen.
class PBXListCtrlTest : public testing::Test {
protected:
    // Rows are reset first because a static setting such as idleTimeout would otherwise carry over
    // into the new window's ticks.
    void SetUp() override {
        ResetRows();
        m_list = std::make_unique<PBXListCtrl>();
        Configure(*m_list);
        m_list->SetOwner(&m_owner);
        m_list->show();
    }

    // The window goes before the rows, so clearing them no longer has a fixture window to update.
    void TearDown() override {
        m_list.reset();
        ResetRows();
    }

    static void ResetRows() {
        ListEntry::Clear();
        ListEntry::idleTimeout = 0;
        ListEntry::sharedNoTrunkPickup = false;
    }

    // Static so that a test can lay out a second window the same way. The column widths add up to
    // 320, which fits the 400 wide window and leaves each column within reach of the pixel checks
    // and clicks.
    static void Configure(PBXListCtrl& list) {
        list.SetColumn(0, "Status", 70);
        list.SetColumn(1, "Trunk", 50);
        list.SetColumn(2, "Caller ID", 200);
        list.setGeometry(0, 0, 400, 140);
    }

    // Adds a row at the top, as a new trunk's first event does.
    ListEntry* Add(const std::string& trunk, int status, int priority = 0, const std::string& extNo = "200") {
        // No owner is kept here: a row ends through a delete in the test, through the idle timeout
        // or through ListEntry::Clear, and the returned pointer is good only until then.
        auto* entry = new ListEntry(extNo, trunk, "caller " + trunk, status, priority);
        m_list->InsertItem(entry);
        return entry;
    }

    // sendEvent delivers at once, so the tick's effects, the owner's events included, are complete
    // on return. The window is looked up again in each round and must still exist when the next
    // tick is sent.
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            QEvent tick(PBXListCtrl::kTickEvent);
            QCoreApplication::sendEvent(m_list.get(), &tick);
        }
    }

    // Moves with no button held. visualRect answers in viewport coordinates, so the event goes to
    // the viewport and not to the list widget itself.
    void MoveMouseTo(int row) {
        const QPoint point = m_list->visualRect(m_list->model()->index(row, 1)).center();
        QMouseEvent move(QEvent::MouseMove, point, m_list->viewport()->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(m_list->viewport(), &move);
    }

    // Sends a press without a release, so whatever a test observes after it was done by the press
    // alone.
    void ClickRow(int row) {
        const QPoint point = m_list->visualRect(m_list->model()->index(row, 2)).center();
        QMouseEvent press(QEvent::MouseButtonPress, point, m_list->viewport()->mapToGlobal(point), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_list->viewport(), &press);
    }

    std::vector<std::string> Trunks() const {
        std::vector<std::string> trunks;
        for (int i = 0; i < m_list->ItemCount(); ++i) {
            trunks.push_back(m_list->LGetItemData(i)->trunk);
        }
        return trunks;
    }

    // Rendering the viewport forces a paint, which some tests call for its side effects and not
    // for the image. The image shares its coordinates with visualRect, so cell rectangles index it
    // directly.
    QImage Grab() const { return m_list->viewport()->grab().toImage(); }

    // A pixel of a row's cell near its top left corner, clear of the text
    // and of the grid lines.
    QColor CellPixel(const QImage& image, int row, int column) const {
        const QRect cell = m_list->visualRect(m_list->model()->index(row, column));
        return image.pixelColor(cell.left() + 4, cell.top() + 3);
    }

    // The centre of a row's status mark.
    QColor StatusMarkPixel(const QImage& image, int row) const {
        const QRect cell = m_list->visualRect(m_list->model()->index(row, 0));
        // The mark sits in a square as high as the cell's inner area. For a cell 20 high the grid
        // gives inset 1 and h 19, so the centre is 1 + 9 = 10 pixels in; without the grid it is 0
        // + 10, the same spot.
        const int inset = m_list->GridOn() ? 1 : 0;
        const int h = cell.height() - inset;
        return image.pixelColor(cell.left() + inset + h / 2, cell.top() + inset + h / 2);
    }

    // Declared before m_list and so destroyed after it, because the window is given this object's
    // address.
    RecordingOwner m_owner;
    std::unique_ptr<PBXListCtrl> m_list;
};

// Uses a window of its own, as the fixture's has already been laid out, given an owner and shown.
// The drawn arrow starts at -2 while the arrow is at -1, so the two differ until the arrow is
// first placed or painted; later tests see -1 in both when there is no arrow.
TEST_F(PBXListCtrlTest, StartsWithItsInitialState) {
    PBXListCtrl list;
    EXPECT_EQ(list.DrawnArrowIndex(), -2);
    EXPECT_EQ(list.ArrowIndex(), -1);
    EXPECT_EQ(list.GridTicks(), 20);
    EXPECT_TRUE(list.GridOn());
    EXPECT_FALSE(list.FlashPhase());
    EXPECT_EQ(list.ShrinkCountdown(), 0);
    EXPECT_EQ(list.ShrinkDelay(), 20);
    EXPECT_EQ(list.RingTimeout(), 240);
    EXPECT_FALSE(list.AllIdleState());
    EXPECT_EQ(list.ThisExtension(), "--");
    EXPECT_FALSE(list.SelectionLocked());
    EXPECT_EQ(list.LockTicks(), 0);
    EXPECT_EQ(list.BackColour(), list.palette().color(QPalette::Base));
}

TEST_F(PBXListCtrlTest, PostedTickIsHandledInTheEventQueue) {
    // A posted event must be on the heap because Qt's queue takes ownership and deletes it, unlike
    // the stack event in Tick. Nothing changes until the queue is run; then one tick flips the
    // flash phase and takes the grid from 20 to 19.
    QCoreApplication::postEvent(m_list.get(), new QEvent(PBXListCtrl::kTickEvent));
    EXPECT_FALSE(m_list->FlashPhase());
    QCoreApplication::sendPostedEvents(m_list.get(), PBXListCtrl::kTickEvent);
    EXPECT_TRUE(m_list->FlashPhase());
    EXPECT_EQ(m_list->GridTicks(), 19);
}

TEST_F(PBXListCtrlTest, RowsPastTheIdleTimeoutVanishOnePerTickBottomFirst) {
    ListEntry::idleTimeout = 1;
    Add("A", 0);
    Add("B", 0);
    Add("C", 0);
    ASSERT_EQ(Trunks(), (std::vector<std::string>{"C", "B", "A"}));

    Tick();  // all three pass the idle timeout together
    EXPECT_EQ(Trunks(), (std::vector<std::string>{"C", "B", "A"}));
    // Three rows time out in the same tick, yet one notification is fired, naming the top row.
    // Removal starts only with the next tick.
    EXPECT_EQ(m_owner.events, (std::vector<std::string>{"timeout 2 C"}));

    Tick();
    EXPECT_EQ(Trunks(), (std::vector<std::string>{"C", "B"}));
    EXPECT_EQ(ListEntry::FindMatchingTrunk("A"), nullptr);
    Tick();
    EXPECT_EQ(Trunks(), (std::vector<std::string>{"C"}));
    Tick();
    EXPECT_TRUE(Trunks().empty());
    // The rows have left the shared list of entries as well, not just the window.
    EXPECT_TRUE(ListEntry::Entries().empty());
}

TEST_F(PBXListCtrlTest, UrgentRingingRowFlashesAndHeldRowStaysRed) {
    const QColor red(255, 0, 0);
    const QColor back = m_list->BackColour();
    ListEntry* row = Add("31", ListEntry::kRinging, 4);

    // Each image is taken before its tick, so the four samples see the flash phase as off, on,
    // off, on; the row is filled in the off phase.
    std::vector<QColor> ringing;
    for (int tick = 0; tick < 4; ++tick) {
        ringing.push_back(CellPixel(Grab(), 0, 1));
        Tick();
    }
    EXPECT_EQ(ringing, (std::vector<QColor>{red, back, red, back}));

    // Four ticks have brought the flash phase back to off, so the two rounds below look at the
    // held row in both phases.
    row->UpdateTrunk(row->extNo, row->identity, ListEntry::kOnHold, 4);
    for (int tick = 0; tick < 2; ++tick) {
        SCOPED_TRACE(tick);
        EXPECT_EQ(CellPixel(Grab(), 0, 1), red);
        Tick();
    }
}

TEST_F(PBXListCtrlTest, CellColoursFollowPriorityAndStatusMarksFollowStatus) {
    struct Case {
        int status;
        int priority;
        QColor fill;
        QColor mark;
    };
    const QColor back = m_list->BackColour();
    // Fill comes from the priority and the mark from the status, so the cases vary both. Priority
    // 9 fills black and status 7 marks black, which pins the result for values outside the other
    // cases. No tick is sent, so the flash phase stays off and the ringing row keeps its fill.
    const Case cases[] = {
        {0, 4, back, {0, 255, 0}},  // idle rows are never filled
        {1, 3, {255, 255, 0}, {255, 255, 0}},
        {2, 2, {0, 255, 0}, {255, 0, 0}},
        {3, 1, {192, 192, 192}, {0, 0, 255}},
        {4, 0, back, {128, 128, 128}},
        {5, 9, {0, 0, 0}, {255, 128, 0}},
        {7, 4, {255, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << c.status << " priority " << c.priority);
        Add("50", c.status, c.priority);
        for (bool grid : {true, false}) {
            grid ? m_list->TurnGridOn(20) : m_list->TurnGridOff();
            const QImage image = Grab();
            EXPECT_EQ(CellPixel(image, 0, 1), c.fill);
            EXPECT_EQ(CellPixel(image, 0, 2), c.fill);
            EXPECT_EQ(StatusMarkPixel(image, 0), c.mark);
        }
        // Every case adds trunk 50 again, so the old row is removed first.
        ListEntry::Clear();
    }
}

TEST_F(PBXListCtrlTest, SelectionModeInsetsCellsAndDrawsTheDottedGrid) {
    Add("31", ListEntry::kActive, 2);
    const QRect cell = m_list->visualRect(m_list->model()->index(0, 1));
    const QColor green(0, 255, 0);
    const QColor back = m_list->BackColour();

    // Outside selection mode the fill reaches the cell's left and top edges, which is the baseline
    // for the inset checked next.
    m_list->TurnGridOff();
    QImage image = Grab();
    EXPECT_EQ(image.pixelColor(cell.left(), cell.top() + 5), green);
    EXPECT_EQ(image.pixelColor(cell.left() + 5, cell.top()), green);

    m_list->TurnGridOn(20);
    image = Grab();
    // One pixel of background at the left and top of the cell.
    EXPECT_EQ(image.pixelColor(cell.left(), cell.top() + 5), back);
    EXPECT_EQ(image.pixelColor(cell.left() + 5, cell.top()), back);
    // The bottom and right edges are dotted: black and fill alternate.
    int black = 0;
    int fill = 0;
    // Walks the bottom edge without its two end pixels. QRect::right() is left + width - 1, so a
    // cell 50 wide starting at 70 has right 119, x runs from 71 to 118, and 48 pixels are counted,
    // which is width - 2.
    for (int x = cell.left() + 1; x < cell.right(); ++x) {
        const QColor pixel = image.pixelColor(x, cell.bottom());
        black += pixel == QColor(Qt::black) ? 1 : 0;
        fill += pixel == green ? 1 : 0;
    }
    EXPECT_GT(black, 5);
    EXPECT_GT(fill, 5);
    // Together with the two minimums this proves that each pixel on the edge is either black or
    // fill, with no third colour between the dots.
    EXPECT_EQ(black + fill, cell.width() - 2);
}

TEST_F(PBXListCtrlTest, NarrowColumnsSnapBackToFiftyBeforePainting) {
    struct Case {
        int column;
        int dragged;
        int expected;
    };
    // The limit itself stays: 49 becomes 50, while 50 and 60 are kept. A column dragged to 0 comes
    // back too.
    const Case cases[] = {{1, 20, 50}, {2, 49, 50}, {0, 0, 50}, {1, 50, 50}, {2, 60, 60}};
    Add("31", ListEntry::kRinging, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.column << " dragged to " << c.dragged);
        m_list->header()->resizeSection(c.column, c.dragged);
        EXPECT_EQ(m_list->ColumnWidth(c.column), c.dragged);
        // The paint applies the minimum; until then the width reads exactly as dragged.
        Grab();
        EXPECT_EQ(m_list->ColumnWidth(c.column), c.expected);
    }
}

TEST_F(PBXListCtrlTest, FindNextRingerWalksAndTurnsBack) {
    // Rows top to bottom: idle, ringing, active, held, idle.
    Add("5", 0);
    Add("4", 3);
    Add("3", 2);
    Add("2", 1);
    Add("1", 0);
    struct Case {
        int from;
        int step;
        int expected;
    };
    // The walk stops at a ringing or held row and turns round at the end of the list, which may
    // lead back to its start: from 3 downwards it passes idle row 4, turns and returns 3. From 4
    // downwards nothing is left, so it turns and finds 3. From -1 upwards there is no row to walk,
    // and the answer is -1.
    const Case cases[] = {
        {-1, 1, 1}, {-1, -1, -1}, {1, 1, 3}, {3, 1, 3}, {3, -1, 1},
        {1, -1, 1}, {0, -1, 1},   {4, 1, 3}, {2, 1, 3}, {2, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " step " << c.step);
        EXPECT_EQ(m_list->FindNextRinger(c.from, c.step), c.expected);
    }
    m_list->SetNoTrunkPickup(true);  // trunks 2 and 4 cannot be picked up now
    EXPECT_EQ(m_list->FindNextRinger(-1, 1), -1);
}

TEST_F(PBXListCtrlTest, ArrowFollowsTheRingersAndDisappearsWhenNoneRing) {
    ListEntry* held = Add("40", ListEntry::kOnHold, 2);
    Add("30", ListEntry::kIdle);
    ListEntry* ringing = Add("20", ListEntry::kRinging, 2);
    // Rows: ringing 20, idle 30, held 40.
    m_list->NewArrowPos(m_list->FindNextRinger(-1, 1));
    EXPECT_EQ(m_list->ArrowIndex(), 0);
    EXPECT_EQ(m_list->DrawnArrowIndex(), 0);

    // The arrow: black strokes over the row's fill in the first column.
    const QRect cell = m_list->visualRect(m_list->model()->index(0, 0));
    // The arrow's box follows the status mark: an inset of 1, the mark's h, a gap of 1, then h
    // again, less 2 to land on the strokes. With a cell 20 high at left 0, h is 19 and shaftX is 1
    // + 19 + 1 + 19 - 2 = 38.
    const int h = cell.height() - 1;
    const int shaftX = cell.left() + 1 + h + 1 + h - 2;
    const int mid = cell.top() + 1 + h / 2;
    EXPECT_EQ(Grab().pixelColor(shaftX, mid), QColor(Qt::black));

    // The search skips the idle row and takes the held one. Row 0 must then show its green fill
    // where the arrow was.
    m_list->NewArrowPos(m_list->FindNextRinger(m_list->ArrowIndex(), 1));
    EXPECT_EQ(m_list->ArrowIndex(), 2);
    EXPECT_EQ(Grab().pixelColor(shaftX, mid), QColor(0, 255, 0));

    // The arrow row stops ringing: the next paint moves the arrow upwards.
    held->UpdateTrunk("200", "", ListEntry::kIdle, 0);
    Grab();
    EXPECT_EQ(m_list->ArrowIndex(), 0);

    // No row rings or is held after this, so the paint has nowhere to move the arrow and both
    // indexes become -1.
    ringing->UpdateTrunk("200", "", ListEntry::kActive, 0);
    Grab();
    EXPECT_EQ(m_list->ArrowIndex(), -1);
    EXPECT_EQ(m_list->DrawnArrowIndex(), -1);
}

TEST_F(PBXListCtrlTest, ArrowStaysOnItsRowThroughInsertSortAndDelete) {
    Add("10", ListEntry::kIdle);
    ListEntry* ringing = Add("20", ListEntry::kRinging);
    m_list->NewArrowPos(0);

    // Inserting at the top pushes row 20 from 0 to 1, and the arrow index must follow the row and
    // not the position.
    ListEntry* active = Add("30", ListEntry::kActive);
    EXPECT_EQ(m_list->ArrowIndex(), 1);
    m_list->SortItems(active);  // ringing 20, active 30, idle 10
    EXPECT_EQ(m_list->ArrowIndex(), 0);
    EXPECT_EQ(m_list->DrawnArrowIndex(), 0);
    // Deleting the entry takes its row out of the window with no call on the window itself. Row 30
    // was below the arrow, so the index stays; deleting the arrow's own row clears it.
    delete active;
    EXPECT_EQ(m_list->ArrowIndex(), 0);
    delete ringing;
    EXPECT_EQ(m_list->ArrowIndex(), -1);
    EXPECT_EQ(m_list->DrawnArrowIndex(), -1);
}

// A move over a row turns the grid on for 20 ticks whatever the row's status, but places the arrow
// only where a call can be picked.
TEST_F(PBXListCtrlTest, MouseMovePlacesTheArrowOnRingingRowsAndShowsTheGrid) {
    Add("30", ListEntry::kActive);
    Add("20", ListEntry::kRinging);
    m_list->TurnGridOff();

    MoveMouseTo(1);  // the active row: grid only
    EXPECT_TRUE(m_list->GridOn());
    EXPECT_EQ(m_list->GridTicks(), 20);
    EXPECT_EQ(m_list->ArrowIndex(), -1);

    MoveMouseTo(0);
    EXPECT_EQ(m_list->ArrowIndex(), 0);
}

TEST_F(PBXListCtrlTest, ClickPicksTheArrowRowAndLeavesTheListSelectionAlone) {
    Add("30", ListEntry::kActive);
    Add("20", ListEntry::kRinging);
    // Kept to prove that the press does not reach the list's own current row and selection
    // handling.
    const QModelIndex current = m_list->currentIndex();

    ClickRow(0);  // no arrow yet
    EXPECT_TRUE(m_owner.events.empty());

    m_list->NewArrowPos(0);
    // Picking needs the grid on and an arrow in place, and the position of the click plays no
    // part. The pick then clears the arrow, so a second click would find none.
    ClickRow(1);  // the click lands on another row; the arrow row is picked
    EXPECT_EQ(m_owner.events, (std::vector<std::string>{"click 20"}));
    EXPECT_EQ(m_list->ArrowIndex(), -1);
    EXPECT_EQ(m_list->currentIndex(), current);
    EXPECT_FALSE(m_list->selectionModel()->hasSelection());

    m_list->NewArrowPos(0);
    m_list->TurnGridOff();
    ClickRow(0);  // outside selection mode nothing is picked
    EXPECT_EQ(m_owner.events.size(), 1u);
    EXPECT_EQ(m_list->ArrowIndex(), 0);
}

TEST_F(PBXListCtrlTest, OwnActiveExtensionLocksSelectionUntilTwentyFiveTicksAfter) {
    m_list->SetThisExtension("201");
    ListEntry* own = Add("30", ListEntry::kActive, 0, "201");
    Add("20", ListEntry::kRinging);

    // The grid was on from the start, so finding it off shows that the lock ended selection mode
    // and did not merely ignore the move.
    MoveMouseTo(0);
    EXPECT_FALSE(m_list->GridOn());
    EXPECT_TRUE(m_list->SelectionLocked());
    EXPECT_EQ(m_list->ArrowIndex(), -1);
    EXPECT_EQ(m_list->FindNextRinger(-1, 1), -1);

    // Forty ticks exceed the 25 of the release, so a count that ran during the call would show up
    // here.
    Tick(40);  // the lock holds while the extension is active
    EXPECT_TRUE(m_list->SelectionLocked());
    EXPECT_EQ(m_list->LockTicks(), 0);

    own->UpdateTrunk("201", "", ListEntry::kIdle, 0);
    MoveMouseTo(0);
    EXPECT_EQ(m_list->ArrowIndex(), -1);
    // The count starts once the extension is idle: after 24 ticks the lock still holds, and the
    // 25th releases it and leaves the counter at 0.
    Tick(24);
    EXPECT_TRUE(m_list->SelectionLocked());
    EXPECT_EQ(m_list->FindNextRinger(-1, 1), -1);
    Tick();
    EXPECT_FALSE(m_list->SelectionLocked());
    EXPECT_EQ(m_list->LockTicks(), 0);

    MoveMouseTo(0);
    EXPECT_TRUE(m_list->GridOn());
    EXPECT_EQ(m_list->ArrowIndex(), 0);
}

TEST_F(PBXListCtrlTest, OwnExtensionRingingReleasesTheLockAtOnce) {
    m_list->SetThisExtension("201");
    ListEntry* own = Add("30", ListEntry::kActive, 0, "201");
    Add("20", ListEntry::kRinging);
    EXPECT_EQ(m_list->FindNextRinger(-1, 1), -1);
    own->UpdateTrunk("201", "", ListEntry::kIdle, 0);
    // Three of the 25 ticks have passed, so the lock would hold for 22 more without the call
    // below.
    Tick(3);
    EXPECT_TRUE(m_list->SelectionLocked());
    m_list->OurExtensionIsRinging();
    EXPECT_FALSE(m_list->SelectionLocked());
    EXPECT_EQ(m_list->FindNextRinger(-1, 1), 0);
}

// Covers the pair of changes between idle and busy. The first OnItemEvent with only idle rows
// starts the countdown, ticks run it down to one shrink, and a later ringing row turns the state
// back and expands once.
TEST_F(PBXListCtrlTest, AllIdleTrackingFiresExpandAndShrink) {
    m_list->SetShrinkDelay(3);
    ListEntry* row = Add("20", ListEntry::kIdle);
    m_list->OnItemEvent();
    EXPECT_TRUE(m_list->AllIdleState());
    EXPECT_EQ(m_list->ShrinkCountdown(), 3);
    m_list->OnItemEvent();  // still idle: the countdown is not restarted
    Tick(2);
    EXPECT_TRUE(m_owner.events.empty());
    Tick();
    EXPECT_EQ(m_owner.events, (std::vector<std::string>{"shrink"}));
    Tick(5);
    EXPECT_EQ(m_owner.events.size(), 1u);

    row->UpdateTrunk("200", "", ListEntry::kRinging, 1);
    m_list->OnItemEvent();
    EXPECT_EQ(m_owner.events, (std::vector<std::string>{"shrink", "expand"}));
    EXPECT_FALSE(m_list->AllIdleState());
    m_list->OnItemEvent();  // only the first change out of idle expands
    EXPECT_EQ(m_owner.events.size(), 2u);
}

TEST_F(PBXListCtrlTest, RingingTimeoutNotifiesOnceAndThenShrinks) {
    m_list->SetRingTimeout(3);
    m_list->SetShrinkDelay(2);
    Add("20", ListEntry::kRinging);
    Add("21", ListEntry::kOnHold);
    // The window did not start in the all-idle state, so a first event with ringing rows causes no
    // expand.
    m_list->OnItemEvent();
    Tick(2);
    EXPECT_TRUE(m_owner.events.empty());
    Tick();
    // Held rows time out as well. Both rows pass the limit in this tick, but one notification is
    // fired, for the top row. Rows past the limit then count as idle, so the shrink countdown of 2
    // starts here and ends two ticks later.
    EXPECT_EQ(m_owner.events, (std::vector<std::string>{"timeout 1 21"}));
    EXPECT_TRUE(m_list->AllIdleState());
    Tick();
    EXPECT_EQ(m_owner.events.size(), 1u);
    Tick();
    EXPECT_EQ(m_owner.events, (std::vector<std::string>{"timeout 1 21", "shrink"}));
}

TEST_F(PBXListCtrlTest, GridTurnsOffWhenItsTicksRunOut) {
    EXPECT_TRUE(m_list->GridOn());
    Tick(19);
    EXPECT_TRUE(m_list->GridOn());
    Tick();
    EXPECT_FALSE(m_list->GridOn());
    // Turning the grid on again replaces the count, so it now lasts exactly 100 ticks.
    m_list->TurnGridOn(100);
    Tick(99);
    EXPECT_TRUE(m_list->GridOn());
    Tick();
    EXPECT_FALSE(m_list->GridOn());
}

TEST_F(PBXListCtrlTest, FreedRowsLeaveEveryWindow) {
    PBXListCtrl other;
    Configure(other);
    ListEntry* shared = Add("20", ListEntry::kRinging);
    // One entry may be shown by several windows, while the arrow belongs to each window. Deleting
    // the entry must therefore reach both lists and clear the arrow in the second.
    other.InsertItem(shared);
    other.NewArrowPos(0);
    delete shared;
    EXPECT_EQ(m_list->ItemCount(), 0);
    EXPECT_EQ(other.ItemCount(), 0);
    EXPECT_EQ(other.ArrowIndex(), -1);
}

TEST_F(PBXListCtrlTest, OwnerMayDestroyTheWindowInsideAnyEvent) {
    struct Case {
        const char* name;
        std::function<void()> provoke;
        const char* expected;
    };
    // Each action leads to exactly one event, and the handler destroys the window inside it. The
    // window must not use its own members after firing: in the timeout case two rows are due, yet
    // only the first is reported.
    const Case cases[] = {
        {"timeout",
         [this] {
             m_list->SetRingTimeout(1);
             Add("20", ListEntry::kRinging, 4);
             Add("21", ListEntry::kRinging, 4);
             QEvent tick(PBXListCtrl::kTickEvent);
             QCoreApplication::sendEvent(m_list.get(), &tick);
         },
         "timeout 1 21"},
        {"click",
         [this] {
             Add("20", ListEntry::kRinging);
             m_list->NewArrowPos(0);
             ClickRow(0);
         },
         "click 20"},
        {"shrink",
         [this] {
             m_list->SetShrinkDelay(1);
             Add("20", ListEntry::kIdle);
             m_list->OnItemEvent();
             QEvent tick(PBXListCtrl::kTickEvent);
             QCoreApplication::sendEvent(m_list.get(), &tick);
         },
         "shrink"},
        {"expand",
         [this] {
             ListEntry* row = Add("20", ListEntry::kIdle);
             m_list->OnItemEvent();
             row->UpdateTrunk("200", "", ListEntry::kRinging, 0);
             m_list->OnItemEvent();
         },
         "expand"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_owner.events.clear();
        m_owner.onEvent = [this] { m_list.reset(); };
        c.provoke();
        // reset() leaves the pointer null, which proves that the handler ran during the action.
        EXPECT_EQ(m_list, nullptr);
        EXPECT_EQ(m_owner.events, (std::vector<std::string>{c.expected}));
        // The handler is removed before a new window exists, so it cannot destroy that one. The
        // rows outlived the old window and are cleared separately.
        m_owner.onEvent = nullptr;
        ListEntry::Clear();
        m_list = std::make_unique<PBXListCtrl>();
        Configure(*m_list);
        m_list->SetOwner(&m_owner);
        m_list->show();
    }
}

TEST_F(PBXListCtrlTest, OwnerMayClearTheRowsInsideItsEvents) {
    m_list->SetRingTimeout(2);
    Add("20", ListEntry::kRinging, 4);
    Add("21", ListEntry::kRinging, 4);
    m_list->NewArrowPos(1);
    // Empties the window and then frees the entries while the window is still handling its tick or
    // pick, so it may not go on with a row it held before firing.
    m_owner.onEvent = [this] {
        m_list->DeleteAllItems();
        ListEntry::Clear();
    };
    Tick(2);
    EXPECT_EQ(m_owner.events, (std::vector<std::string>{"timeout 1 21"}));
    EXPECT_EQ(m_list->ItemCount(), 0);
    EXPECT_EQ(m_list->ArrowIndex(), -1);

    Add("22", ListEntry::kRinging);
    m_list->NewArrowPos(0);
    m_list->NotifyArrowItemSelected();
    EXPECT_EQ(m_owner.events.back(), "click 22");
    EXPECT_EQ(m_list->ArrowIndex(), -1);
    // The handler is still set and no rows are left; the window has to keep ticking on an empty
    // list.
    Tick(3);
}

}  // namespace
}  // namespace telvane
