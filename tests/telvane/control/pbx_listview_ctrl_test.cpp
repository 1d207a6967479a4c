/*
 * Drives a CPBXlistviewCtrl as its host would: item events and settings go in through direct calls
 * or Invoke, and notifications come out through a RecordingSink that the fixture advises. Rows,
 * the idle timeout and the no-trunk-pickup flag are static in ListEntry and outlive a control, so
 * the fixture and some tests reset them. Tick sends the list window its tick event directly, which
 * lets timeouts be counted without waiting. Several tests let the sink call back into the control
 * or destroy it in the middle of an event. A QApplication must exist before the fixture builds its
 * widgets.
 */
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QTabWidget>

#include "telvane/automation/com_object.h"
#include "telvane/automation/type_info.h"
#include "telvane/control/pbx_listview_ctrl.h"
#include "telvane/list/list_entry.h"
#include "telvane/typelib/telvane_type_library.h"
#include "telvane/window/pbx_list_ctrl.h"
#include "tests/telvane/recording_sink.h"

namespace telvane {
namespace {

using automation::DispId;
using automation::HRESULT;
using automation::Variant;

// An object that offers neither IDispatch nor the event interface.
class DeafObject : public automation::ComObject<automation::IUnknown> {
public:
    // Refuses every interface, even IUnknown, and clears the out pointer as COM expects of a
    // failed query.
    HRESULT QueryInterface(const automation::Guid&, void** object) override {
        *object = nullptr;
        return automation::kNoInterface;
    }

private:
    // The private destructor keeps outside code from deleting the object or putting it on the
    // stack, so it is made with new and given up with Release.
    ~DeafObject() override = default;
};

class PBXlistviewCtrlTest : public testing::Test {
protected:
    void SetUp() override {
        ListEntry::idleTimeout = 0;
        ListEntry::sharedNoTrunkPickup = true;  // the control must reset it
        m_control = std::make_unique<CPBXlistviewCtrl>();
        // The fixture keeps its own reference until TearDown, so the recorded events can still be
        // read after the control is gone.
        m_sink = new RecordingSink();
        std::uint32_t cookie = 0;
        ASSERT_EQ(m_control->Advise(m_sink, &cookie), automation::kOk);
        m_control->show();
    }

    void TearDown() override {
        // Some tests have already destroyed the control; reset on an empty pointer does nothing.
        m_control.reset();
        m_sink->Release();
        ListEntry::idleTimeout = 0;
    }

    // Looks the window up through m_control on each call, so it must not be used between
    // destroying a control and making the next one.
    PBXListCtrl& List() { return *m_control->ListWindow(); }

    void Tick(int count = 1) {
        // sendEvent runs the handler before it returns, and a sink may destroy the control inside
        // it. The check before each round stops the loop then.
        for (int i = 0; i < count && m_control != nullptr; ++i) {
            QEvent tick(PBXListCtrl::kTickEvent);
            QCoreApplication::sendEvent(m_control->ListWindow(), &tick);
        }
    }

    // Takes the trunk ahead of the priority, unlike ItemEvent, and fixes the extension at 200.
    // Tests that need another extension call ItemEvent themselves.
    void Event(int status, const std::string& trunk, int priority = 0, const std::string& identity = "caller") {
        m_control->ItemEvent(static_cast<std::int16_t>(status), static_cast<std::int16_t>(priority), "200",
                             trunk.c_str(), identity.c_str());
    }

    // Lists the trunks from the top row down, which is how the tests below observe sorting.
    std::vector<std::string> Trunks() {
        std::vector<std::string> trunks;
        for (int i = 0; i < List().ItemCount(); ++i) {
            trunks.push_back(List().LGetItemData(i)->trunk);
        }
        return trunks;
    }

    std::unique_ptr<CPBXlistviewCtrl> m_control;
    RecordingSink* m_sink = nullptr;
};

TEST_F(PBXlistviewCtrlTest, HostsTheListWindowWithItsThreeCentredColumns) {
    PBXListCtrl& list = List();
    EXPECT_EQ(list.parentWidget(), m_control.get());
    EXPECT_EQ(list.property("childId").toInt(), 211);
    EXPECT_EQ(list.geometry(), QRect(0, 0, 400, 140));
    EXPECT_TRUE(list.isVisible());
    const char* titles[] = {"Status", "Trunk", "Caller ID"};
    const int widths[] = {70, 50, 200};
    for (int column = 0; column < 3; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(list.model()->headerData(column, Qt::Horizontal).toString(), titles[column]);
        EXPECT_EQ(list.ColumnWidth(column), widths[column]);
        EXPECT_EQ(list.model()->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
                  Qt::AlignCenter);
    }
    // SetUp left this flag true, so false here shows that the new control cleared it.
    EXPECT_FALSE(ListEntry::sharedNoTrunkPickup);
}

TEST_F(PBXlistviewCtrlTest, NewTrunkWithStatusFiveAddsNothingAndFiresNothing) {
    // Set beforehand so that the last check would notice if the ignored event marked the list as
    // busy.
    List().SetAllIdleState(true);
    Event(5, "31");
    EXPECT_EQ(List().ItemCount(), 0);
    EXPECT_TRUE(ListEntry::Entries().empty());
    EXPECT_TRUE(m_sink->events.empty());
    EXPECT_TRUE(List().AllIdleState());
}

TEST_F(PBXlistviewCtrlTest, TwoEventsForOneTrunkGiveOneUpdatedRow) {
    Event(1, "31", 2, "0123");
    Event(2, "31", 3, "Alice");
    ASSERT_EQ(List().ItemCount(), 1);
    // The pointer is used again after the next event, which holds because a known trunk is updated
    // in place and its entry is not replaced.
    const ListEntry* row = List().LGetItemData(0);
    EXPECT_EQ(row->status, 2);
    EXPECT_EQ(row->priority, 3);
    EXPECT_EQ(row->identity, "Alice");
    Event(5, "31", 4, "Bob");  // status 5 keeps the caller's details
    EXPECT_EQ(row->status, 5);
    EXPECT_EQ(row->priority, 3);
    EXPECT_EQ(row->identity, "Alice");
    EXPECT_EQ(List().ItemCount(), 1);
}

TEST_F(PBXlistviewCtrlTest, NullTextsAreEmptyTexts) {
    m_control->ItemEvent(1, 0, nullptr, nullptr, nullptr);
    ASSERT_EQ(List().ItemCount(), 1);
    EXPECT_EQ(List().LGetItemData(0)->trunk, "");
    EXPECT_TRUE(m_control->IsPickupAble(nullptr));
    // A null old identity matches the empty one that the row got from its own null text.
    m_control->IdentityUpdate(nullptr, "named");
    EXPECT_EQ(List().LGetItemData(0)->identity, "named");
    m_control->SetThisExtension(nullptr);
    EXPECT_EQ(List().ThisExtension(), "");
}

TEST_F(PBXlistviewCtrlTest, RowsSortOutsideSelectionModeAndStayPutDuringIt) {
    // Sorting applies outside selection mode, so the mode is switched off before the first row
    // arrives.
    List().TurnGridOff();
    Event(0, "10");
    Event(2, "20");
    Event(1, "30");
    // The order follows status, not arrival: 1 comes first, then 2, and 0 goes last.
    EXPECT_EQ(Trunks(), (std::vector<std::string>{"30", "20", "10"}));
    Event(3, "10");  // the row that changed to held goes first
    EXPECT_EQ(Trunks(), (std::vector<std::string>{"10", "30", "20"}));

    List().TurnGridOn(100);
    Event(0, "30");  // would sort last
    Event(1, "40");  // new rows still go to the top
    // Trunk 30 is now idle but keeps its place, since moving rows during selection would shift
    // them under the arrow.
    EXPECT_EQ(Trunks(), (std::vector<std::string>{"40", "10", "30", "20"}));

    List().TurnGridOff();
    Event(1, "20");  // the changed ringing row goes first, the rest in order
    // Status 1 and 3 rank alike. Trunk 20 leads because it has just changed, 40 and 10 keep their
    // order although their statuses are 1 and 3, and idle 30 drops to the end.
    EXPECT_EQ(Trunks(), (std::vector<std::string>{"20", "40", "10", "30"}));
}

TEST_F(PBXlistviewCtrlTest, ColumnWidthsAreUnsignedAndReportedAsAtLeastThirty) {
    struct Case {
        std::int16_t set[3];
        std::int16_t reported[3];
    };
    // The minimum of 30 applies to the unsigned width. That is why 10 is reported as 30, while -1
    // counts as 65535 and passes through.
    const Case cases[] = {
        {{70, 50, 200}, {70, 50, 200}},
        {{10, 29, 30}, {30, 30, 30}},
        {{0, 31, 1000}, {30, 31, 1000}},
        {{-1, 100, 100}, {-1, 100, 100}},  // 65535 pixels, handed back as the same 16 bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.set[0] << " " << c.set[1] << " " << c.set[2]);
        m_control->SetColumnWidths(c.set[0], c.set[1], c.set[2]);
        std::int16_t widths[3] = {};
        m_control->GetColumnWidths(&widths[0], &widths[1], &widths[2]);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(widths[i], c.reported[i]) << "column " << i;
        }
    }
    std::int16_t middle = 0;
    // Null out pointers are skipped, and 100 is the middle width set by the last case.
    m_control->GetColumnWidths(nullptr, &middle, nullptr);
    EXPECT_EQ(middle, 100);
}

TEST_F(PBXlistviewCtrlTest, KeyboardSelectionMovesTheArrowOverRingersOnly) {
    List().TurnGridOff();
    Event(1, "10");
    Event(2, "20");
    Event(3, "30");
    // Trunk 30 has status 3 and trunk 10 has status 1, so the arrow can stop at rows 0 and 1. Row
    // 2 has status 2 and is passed over.
    ASSERT_EQ(Trunks(), (std::vector<std::string>{"30", "10", "20"}));

    // Even a move that finds no row enters selection mode and sets its 100 ticks.
    m_control->KBSelUp();  // no arrow: none found upwards
    EXPECT_EQ(List().ArrowIndex(), -1);
    EXPECT_TRUE(List().GridOn());
    EXPECT_EQ(List().GridTicks(), 100);

    m_control->KBSelStart();
    EXPECT_EQ(List().ArrowIndex(), 0);
    m_control->KBSelDown();
    EXPECT_EQ(List().ArrowIndex(), 1);
    m_control->KBSelDown();  // nothing further down: stays
    EXPECT_EQ(List().ArrowIndex(), 1);
    m_control->KBSelUp();
    EXPECT_EQ(List().ArrowIndex(), 0);
    // Moving the arrow tells the host nothing; a click is reported when the selection is finished.
    EXPECT_TRUE(m_sink->events.empty());
}

TEST_F(PBXlistviewCtrlTest, KBSelFinishPicksTheArrowRowUnlessEscaped) {
    Event(1, "10");
    m_control->KBSelStart();
    // True means the user escaped: the arrow and selection mode go away as after a pick, but no
    // click is sent.
    m_control->KBSelFinish(true);
    EXPECT_TRUE(m_sink->events.empty());
    EXPECT_EQ(List().ArrowIndex(), -1);
    EXPECT_FALSE(List().GridOn());

    m_control->KBSelStart();
    m_control->KBSelFinish(false);
    EXPECT_EQ(m_sink->events, (std::vector<std::string>{"TrunkItemClick 10"}));
    EXPECT_EQ(List().ArrowIndex(), -1);
    EXPECT_FALSE(List().GridOn());

    m_control->KBSelFinish(false);  // no arrow: nothing to pick
    EXPECT_EQ(m_sink->events.size(), 1u);
}

TEST_F(PBXlistviewCtrlTest, KBSelFinishRestartsTheShrinkOfAnIdleList) {
    m_control->SetIdleShrinkDelay(4);
    Event(0, "10");
    // The single row is idle, so the whole list is idle and the countdown starts at the full
    // delay.
    EXPECT_EQ(List().ShrinkCountdown(), 4);
    Tick(3);
    // Three ticks have used up all but one of the four. Finishing, even by escape, puts the
    // countdown back to 4.
    m_control->KBSelFinish(true);
    EXPECT_EQ(List().ShrinkCountdown(), 4);

    // The idle row starts to ring, which ends the all-idle state: the host gets one expand event
    // and the countdown drops to 0.
    Event(1, "10");
    EXPECT_EQ(m_sink->events, (std::vector<std::string>{"NoLongerIdleExpand"}));
    m_control->KBSelFinish(true);  // busy list: no second expand
    EXPECT_EQ(m_sink->events.size(), 1u);
    EXPECT_EQ(List().ShrinkCountdown(), 0);
}

TEST_F(PBXlistviewCtrlTest, LastRowTimingOutNotifiesThenShrinksAfterTheDelay) {
    m_control->SetRingingTimeout(5);
    m_control->SetIdleShrinkDelay(3);
    Event(2, "10");
    Event(1, "31");
    Event(2, "10");  // the active row goes idle later by its own event
    // Trunk 31 still rings, so the list is not all idle and no shrink countdown begins yet.
    Event(0, "10");
    EXPECT_TRUE(m_sink->events.empty());
    Tick(4);
    EXPECT_TRUE(m_sink->events.empty());
    // The fifth tick reaches the ringing timeout of 5. It makes the last busy row idle and starts
    // the shrink delay of 3, so two more ticks pass quietly and the third sends AllIdleShrink.
    Tick();
    EXPECT_EQ(m_sink->events, (std::vector<std::string>{"TimeoutNotification 1 31"}));
    Tick(2);
    EXPECT_EQ(m_sink->events.size(), 1u);
    Tick();
    EXPECT_EQ(m_sink->events, (std::vector<std::string>{"TimeoutNotification 1 31", "AllIdleShrink"}));
    // The shrink is sent once for each idle spell, so further ticks stay silent.
    Tick(10);
    EXPECT_EQ(m_sink->events.size(), 2u);
}

TEST_F(PBXlistviewCtrlTest, IdleTimeoutIsSignExtendedAndRemovesRows) {
    // The 16-bit -1 is widened with its sign before it is stored as unsigned, which gives
    // 0xFFFFFFFF and not 65535.
    m_control->SetIdleTimeout(-1);
    EXPECT_EQ(ListEntry::idleTimeout, 0xFFFFFFFFu);
    m_control->SetIdleTimeout(2);
    Event(0, "10");
    // With a timeout of 2, the second tick sends the notice and leaves the row in place; the row
    // is removed on the third.
    Tick(2);
    EXPECT_EQ(m_sink->events, (std::vector<std::string>{"TimeoutNotification 2 10"}));
    EXPECT_EQ(List().ItemCount(), 1);
    Tick();
    EXPECT_EQ(List().ItemCount(), 0);
    m_control->SetIdleTimeout(0);
    EXPECT_EQ(ListEntry::idleTimeout, 0u);
}

TEST_F(PBXlistviewCtrlTest, PickupQueriesFollowTheSharedNoTrunkPickupFlag) {
    Event(1, "7");
    Event(3, "12");
    Event(2, "13");
    struct Case {
        const char* trunk;
        bool normally;
        bool withoutTrunkPickup;
    };
    // The flag blocks trunk 7 but not trunk 12. Status alone does not decide this: in
    // LateBoundBooleansAreMinusOneOrZero trunk 31 also has status 1 and can still be picked up
    // with the flag set. Trunk 99 has no row, so both answers are false.
    const Case cases[] = {{"7", true, false}, {"12", true, true}, {"13", false, false}, {"99", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trunk);
        // Each pass ends with the flag set, so it has to be cleared again before the normal answer
        // is asked for.
        m_control->SetNoTrunkPickup(false);
        EXPECT_EQ(m_control->IsPickupAble(c.trunk), c.normally);
        m_control->SetNoTrunkPickup(true);
        EXPECT_EQ(m_control->IsPickupAble(c.trunk), c.withoutTrunkPickup);
    }
    EXPECT_TRUE(ListEntry::sharedNoTrunkPickup);
    EXPECT_TRUE(m_control->AnyRinging());
}

TEST_F(PBXlistviewCtrlTest, IdentityUpdatesChangeTheFirstMatchingRow) {
    Event(1, "10", 1, "0123");
    Event(1, "20", 1, "0123");
    // Both rows carry 0123 and the one added first, trunk 10, takes the change. After that only
    // trunk 20 still matches, so the next call reaches it, and the call for nobody changes neither
    // row.
    m_control->IdentityUpdate("0123", "Alice");
    m_control->IdentityPriorityUpdate("0123", "Bob", 4);
    m_control->IdentityPriorityUpdate("nobody", "Carol", 2);
    const ListEntry* ten = ListEntry::FindMatchingTrunk("10");
    const ListEntry* twenty = ListEntry::FindMatchingTrunk("20");
    EXPECT_EQ(ten->identity, "Alice");
    EXPECT_EQ(ten->priority, 1);
    EXPECT_EQ(twenty->identity, "Bob");
    EXPECT_EQ(twenty->priority, 4);
}

TEST_F(PBXlistviewCtrlTest, ResizeMovesTheListWindowWithTheControl) {
    m_control->Resize(300, 90);
    EXPECT_EQ(m_control->size(), QSize(300, 90));
    EXPECT_EQ(List().geometry(), QRect(0, 0, 300, 90));
    // A negative width becomes 0 for the list window, while the height of 20 is kept.
    m_control->Resize(-5, 20);
    EXPECT_EQ(List().geometry(), QRect(0, 0, 0, 20));
}

TEST_F(PBXlistviewCtrlTest, LockReleasesWhenTheHostSaysItsExtensionRings) {
    m_control->SetThisExtension("201");
    // Status 2 on the control's own extension locks the selection, so KBSelStart sets no arrow
    // although trunk 20 is ringing.
    m_control->ItemEvent(2, 0, "201", "10", "");
    Event(1, "20");
    m_control->KBSelStart();
    EXPECT_EQ(List().ArrowIndex(), -1);
    EXPECT_TRUE(List().SelectionLocked());
    // The busy row is made idle before the host reports ringing; after both calls KBSelStart finds
    // a row again.
    m_control->ItemEvent(0, 0, "201", "10", "");
    m_control->ThisExtensionRinging();
    m_control->KBSelStart();
    EXPECT_NE(List().ArrowIndex(), -1);
}

TEST_F(PBXlistviewCtrlTest, SimpleModeAndTrunkLabelsChangeNothing) {
    Event(1, "10");
    m_control->SetSimpleMode();
    // The label is accepted, but the row keeps 10 as its trunk, so later events for that trunk
    // still find it.
    m_control->SetTrunkLabel("10", "Sales");
    EXPECT_EQ(List().LGetItemData(0)->trunk, "10");
    EXPECT_EQ(List().ItemCount(), 1);
}

TEST_F(PBXlistviewCtrlTest, ClearListAndDestructionEmptyTheSharedList) {
    Event(1, "10");
    Event(1, "20");
    m_control->ClearList();
    EXPECT_EQ(List().ItemCount(), 0);
    EXPECT_TRUE(ListEntry::Entries().empty());
    Event(1, "30");
    // The entries are static and would outlive the control, so its destructor has to empty them.
    m_control.reset();
    EXPECT_TRUE(ListEntry::Entries().empty());
}

TEST_F(PBXlistviewCtrlTest, LateBoundCallsCheckTheirArguments) {
    std::int16_t widths[3] = {};
    struct Case {
        const char* name;
        DispId dispId;
        std::vector<Variant> args;
        HRESULT expected;
    };
    // Arguments are checked for count and exact type and are not converted: the text 5 is refused
    // where an I2 is wanted. A null I2 pointer still has the right type and is accepted.
    const Case cases[] = {
        {"unknown member", 23, {}, automation::kMemberNotFound},
        {"member 0", 0, {}, automation::kMemberNotFound},
        {"too few", dispid::kItemEvent, {Variant::I2(1)}, automation::kBadParamCount},
        {"argument to a method without any", dispid::kClearList, {Variant::I2(1)}, automation::kBadParamCount},
        {"text for I2", dispid::kSetRingingTimeout, {Variant::Text("5")}, automation::kTypeMismatch},
        {"I2 for text", dispid::kSetThisExtension, {Variant::I2(5)}, automation::kTypeMismatch},
        {"I2 for pointer",
         dispid::kGetColumnWidths,
         {Variant::I2(1), Variant::I2(2), Variant::I2(3)},
         automation::kTypeMismatch},
        {"well formed",
         dispid::kGetColumnWidths,
         {Variant::I2Ref(&widths[0]), Variant::I2Ref(nullptr), Variant::I2Ref(&widths[2])},
         automation::kOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Invoke works on a copy, so the const table stays as it was.
        std::vector<Variant> args = c.args;
        EXPECT_EQ(m_control->Invoke(c.dispId, args, nullptr), c.expected);
    }
    // Just the well-formed call writes here; the values are the starting widths of the first and
    // third columns.
    EXPECT_EQ(widths[0], 70);
    EXPECT_EQ(widths[2], 200);

    DispId found = 0;
    // Names match without regard to case. TrunkItemClick is an event sent to the sink, not a
    // method, so it has no ID here.
    EXPECT_EQ(CPBXlistviewCtrl::GetIDsOfNames("itemeventanyringing", &found), automation::kOk);
    EXPECT_EQ(found, dispid::kItemEventAnyRinging);
    EXPECT_EQ(CPBXlistviewCtrl::GetIDsOfNames("TrunkItemClick", &found), automation::kUnknownName);
    EXPECT_EQ(CPBXlistviewCtrl::GetIDsOfNames(nullptr, &found), automation::kNullPointer);
}

TEST_F(PBXlistviewCtrlTest, LateBoundBooleansAreMinusOneOrZero) {
    std::vector<Variant> none;
    Variant result;
    EXPECT_EQ(m_control->Invoke(dispid::kAnyRinging, none, &result), automation::kOk);
    EXPECT_EQ(result, Variant::BoolRaw(0));

    // The arguments stand in ItemEvent's order, from status to identity, not in reverse as in a
    // raw IDispatch call.
    std::vector<Variant> event = {Variant::I2(1), Variant::I2(0), Variant::Text("200"), Variant::Text("31"),
                                  Variant::Text("x")};
    EXPECT_EQ(m_control->Invoke(dispid::kItemEventAnyRinging, event, &result), automation::kOk);
    EXPECT_EQ(result, Variant::BoolRaw(-1));

    // Any non-zero BOOL argument is true.
    std::vector<Variant> flag = {Variant::BoolRaw(1)};
    EXPECT_EQ(m_control->Invoke(dispid::kSetNoTrunkPickup, flag, nullptr), automation::kOk);
    EXPECT_TRUE(ListEntry::sharedNoTrunkPickup);
    std::vector<Variant> trunk = {Variant::Text("31")};
    EXPECT_EQ(m_control->Invoke(dispid::kIsPickupAble, trunk, &result), automation::kOk);
    EXPECT_EQ(result, Variant::BoolRaw(-1));
}

TEST_F(PBXlistviewCtrlTest, SinksConnectAndDisconnect) {
    std::uint32_t cookie = 0;
    EXPECT_EQ(m_control->Advise(nullptr, &cookie), automation::kNullPointer);
    auto* deaf = new DeafObject();
    EXPECT_EQ(m_control->Advise(deaf, &cookie), automation::kCannotConnect);
    // The refused object is still owned by the test, which gives up its reference here.
    deaf->Release();

    auto* second = new RecordingSink();
    ASSERT_EQ(m_control->Advise(second, &cookie), automation::kOk);
    // The second sink disconnects itself inside its first event.
    second->onEvent = [&] { EXPECT_EQ(m_control->Unadvise(cookie), automation::kOk); };
    Event(1, "10");
    m_control->KBSelStart();
    m_control->KBSelFinish(false);
    Event(1, "10");
    m_control->KBSelStart();
    m_control->KBSelFinish(false);
    // The first sink hears both clicks. The second leaves during the first click and so records
    // one, which also shows that a sink may leave while events are being sent out.
    EXPECT_EQ(m_sink->events.size(), 2u);
    EXPECT_EQ(second->events.size(), 1u);
    // The cookie was used up inside the event, so a second attempt finds no connection.
    EXPECT_EQ(m_control->Unadvise(cookie), automation::kNoConnection);
    second->Release();
}

TEST_F(PBXlistviewCtrlTest, ASinkThatThrowsStopsNeitherTheOthersNorTheControl) {
    auto* throwing = new RecordingSink();
    throwing->onEvent = [] { throw std::runtime_error("host handler failed"); };
    std::uint32_t cookie = 0;
    ASSERT_EQ(m_control->Advise(throwing, &cookie), automation::kOk);
    // Connected after the throwing sink, so its record shows that delivery goes on past the
    // exception.
    auto* later = new RecordingSink();
    ASSERT_EQ(m_control->Advise(later, &cookie), automation::kOk);
    Event(1, "10");
    std::vector<Variant> args;
    EXPECT_EQ(m_control->Invoke(dispid::kKBSelStart, args, nullptr), automation::kOk);
    args = {Variant::Bool(false)};
    // The handler's exception does not reach the caller: Invoke still reports success, and
    // selection mode is ended as usual.
    EXPECT_EQ(m_control->Invoke(dispid::kKBSelFinish, args, nullptr), automation::kOk);
    EXPECT_EQ(throwing->events, (std::vector<std::string>{"TrunkItemClick 10"}));
    EXPECT_EQ(later->events, (std::vector<std::string>{"TrunkItemClick 10"}));
    EXPECT_FALSE(List().GridOn());
    m_control.reset();
    throwing->Release();
    later->Release();
}

TEST_F(PBXlistviewCtrlTest, HostMayDestroyTheControlInsideAnyEvent) {
    struct Case {
        const char* name;
        // Each provoke step must cause exactly one event, and m_control is null once it returns. A
        // step must therefore not use the control after the call that fires.
        std::function<void()> provoke;
    };
    const Case cases[] = {
        {"click",
         [this] {
             Event(1, "10");
             m_control->KBSelStart();
             m_control->KBSelFinish(false);
         }},
        {"expand during an item event",
         [this] {
             // The idle row comes first so that the ringing event ends the all-idle state and
             // fires the expand while Invoke is still running. Invoke must then fill in its result
             // without touching the destroyed control.
             Event(0, "10");
             std::vector<Variant> args = {Variant::I2(1), Variant::I2(0), Variant::Text("200"), Variant::Text("10"),
                                          Variant::Text("")};
             Variant result;
             EXPECT_EQ(m_control->Invoke(dispid::kItemEventAnyRinging, args, &result), automation::kOk);
             // The rows went with the control, so nothing rings any more.
             EXPECT_EQ(result, Variant::BoolRaw(0));
         }},
        {"timeout",
         [this] {
             m_control->SetRingingTimeout(1);
             Event(1, "10", 4);
             Tick();
         }},
        {"shrink",
         [this] {
             m_control->SetIdleShrinkDelay(1);
             Event(0, "10");
             Tick();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_sink->events.clear();
        m_sink->onEvent = [this] { m_control.reset(); };
        c.provoke();
        EXPECT_EQ(m_control, nullptr);
        EXPECT_EQ(m_sink->events.size(), 1u);
        EXPECT_TRUE(ListEntry::Entries().empty());
        // The handler is taken off before a new control is made, or that control's first event
        // would destroy it too. The sink is advised again because its connection went with the old
        // control.
        m_sink->onEvent = nullptr;
        m_control = std::make_unique<CPBXlistviewCtrl>();
        std::uint32_t cookie = 0;
        ASSERT_EQ(m_control->Advise(m_sink, &cookie), automation::kOk);
    }
}

TEST_F(PBXlistviewCtrlTest, HostMayClearTheListInsideATimeout) {
    m_control->SetRingingTimeout(1);
    Event(1, "10", 4);
    Event(1, "20", 4);
    m_sink->onEvent = [this] { m_control->ClearList(); };
    Tick(3);
    // Both rows are due on the first tick, and 20, the newer one, is on top. Its handler clears
    // the list, so the tick must not go on to trunk 10, and the two later ticks find no rows.
    EXPECT_EQ(m_sink->events, (std::vector<std::string>{"TimeoutNotification 1 20"}));
    EXPECT_EQ(List().ItemCount(), 0);
}

TEST_F(PBXlistviewCtrlTest, PropertiesVerbShowsTheGeneralPage) {
    EXPECT_EQ(m_control->PropertyFrame(), nullptr);
    m_control->ShowPropertyPages();
    QDialog* frame = m_control->PropertyFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->windowTitle(), "PBXlistview Control Properties");
    const auto* pages = frame->findChild<QTabWidget*>();
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->count(), 1);
    EXPECT_EQ(pages->tabText(0), "General");
    // A second request while the frame is open reuses it instead of building another.
    m_control->ShowPropertyPages();
    EXPECT_EQ(m_control->PropertyFrame(), frame);
    frame->close();  // closing frees the frame; the next verb builds a new one
    // Deferred deletion normally waits for the event loop, which does not run here, so the posted
    // event is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_control->PropertyFrame(), nullptr);
}

TEST_F(PBXlistviewCtrlTest, SavedStateComesBackInANewControl) {
    m_control->Resize(320, 100);
    m_control->SetColumnWidths(80, 60, 150);
    m_control->SetRingingTimeout(12);
    m_control->SetIdleShrinkDelay(7);
    m_control->SetIdleTimeout(-1);
    m_control->SetNoTrunkPickup(true);
    m_control->SetThisExtension("201");
    Event(0, "31", 1, "idle line");
    Event(2, "32", 2, "Harbour Office");
    Event(1, "33", 4, "01632 960555");
    Event(5, "32", 3, "ignored");  // status 5 keeps the identity and priority
    const std::vector<std::string> trunks = Trunks();
    const ControlState saved = m_control->SaveState();
    ASSERT_EQ(saved.rows.size(), 3u);
    // Rows are saved from the top down, so ringing trunk 33 comes first. Its fields are status,
    // priority, extension, trunk and identity.
    EXPECT_EQ(saved.rows[0], (ControlState::Row{1, 4, "200", "33", "01632 960555"}));

    m_control.reset();  // the rows go with it
    // The static timeout would survive the old control, so it is cleared to prove that the value
    // seen later comes from LoadState.
    ListEntry::idleTimeout = 0;
    ASSERT_TRUE(ListEntry::Entries().empty());
    m_control = std::make_unique<CPBXlistviewCtrl>();
    m_control->LoadState(saved);

    // Saving again and comparing covers every saved field at once; the checks below look at the
    // live objects behind them.
    EXPECT_EQ(m_control->SaveState(), saved);
    EXPECT_EQ(Trunks(), trunks);
    EXPECT_EQ(m_control->size(), QSize(320, 100));
    EXPECT_EQ(List().geometry(), QRect(0, 0, 320, 100));
    EXPECT_EQ(List().ColumnWidth(0), 80);
    EXPECT_EQ(List().RingTimeout(), 12);
    EXPECT_EQ(List().ShrinkDelay(), 7);
    EXPECT_EQ(ListEntry::idleTimeout, 0xFFFFFFFFu);
    EXPECT_TRUE(ListEntry::sharedNoTrunkPickup);
    EXPECT_EQ(List().ThisExtension(), "201");
    const ListEntry* row = ListEntry::FindMatchingTrunk("32");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->identity, "Harbour Office");
    EXPECT_EQ(row->status, 5);
    EXPECT_EQ(row->priority, 2);
    // Loaded rows behave as rows: the ringer times out after the loaded timeout.
    Tick(12);
    EXPECT_EQ(ListEntry::FindMatchingTrunk("33")->status, ListEntry::kIdle);
}

TEST_F(PBXlistviewCtrlTest, LoadingReplacesEveryRowAndTracksTheIdleState) {
    Event(1, "31", 1);
    Event(1, "32", 1);
    // Starts from a state the control has just saved, so the replaced rows are the one difference.
    ControlState state = m_control->SaveState();
    state.rows = {{0, 0, "--", "40", "quiet"}};
    m_control->LoadState(state);
    EXPECT_EQ(Trunks(), std::vector<std::string>{"40"});
    // The shared list is checked as well as the window, since trunks 31 and 32 have to leave both.
    EXPECT_EQ(ListEntry::Entries().size(), 1u);
    // An idle list starts its shrink countdown, as after an event.
    EXPECT_TRUE(List().AllIdleState());
    EXPECT_EQ(List().ShrinkCountdown(), List().ShrinkDelay());
}

}  // namespace
}  // namespace telvane
