/*
 * Keeps the rows, the selection arrow and the tick-driven state of the call-list window in step.
 * Row changes go to the model, wrapped in a pair of calls that remember which entries the arrow
 * indexes name and look them up again afterwards. The timer posts an event to the window, and its
 * handler runs expiry, lock release, flashing and countdowns in a fixed order. Calls to the owner
 * may destroy the window, so code that goes on after such a call first checks a QPointer.
 */
#include "telvane/window/pbx_list_ctrl.h"

#include <algorithm>

#include <QCoreApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPointer>

#include "telvane/list/call_list_model.h"
#include "telvane/window/pbx_list_owner.h"

namespace telvane {

PBXListCtrl::PBXListCtrl(QWidget* parent) : QTreeView(parent), m_model(new CallListModel(this)) {
    m_backColour = palette().color(QPalette::Base);
    // A fixed row height a little taller than the text.
    m_model->SetRowHeight(std::max(18, fontMetrics().height() + 4));
    setModel(m_model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    setUniformRowHeights(true);
    // The view's own selection, focus and editing stay off, because the arrow row in m_arrowIndex
    // is the selection here.
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without tracking, Qt reports moves only while a button is held, and the arrow could not
    // follow a hovering mouse.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    header()->setDefaultAlignment(Qt::AlignCenter);
    // Widths down to 0 can be stored this way; PrepareForPaint raises narrow columns before they
    // are painted.
    header()->setMinimumSectionSize(0);
    // A column drag repaints every row, so cells line up with the header.
    connect(header(), &QHeaderView::sectionResized, viewport(), qOverload<>(&QWidget::update));

    ListEntry::AddWatcher(this);
    // The timer only posts the tick; the tick itself is handled in the
    // window's own event queue, after whatever is being handled now.
    m_timer.setInterval(kTickMilliseconds);
    // Qt takes ownership of the posted event and drops it if the window is destroyed before
    // delivery.
    connect(&m_timer, &QTimer::timeout, this, [this] { QCoreApplication::postEvent(this, new QEvent(kTickEvent)); });
    m_timer.start();
}

PBXListCtrl::~PBXListCtrl() {
    m_timer.stop();
    ListEntry::RemoveWatcher(this);
}

void PBXListCtrl::SetColumn(int column, const QString& title, int width) {
    m_model->SetHeaderText(column, title);
    SetColumnWidth(column, width);
}

int PBXListCtrl::ColumnWidth(int column) const { return header()->sectionSize(column); }

void PBXListCtrl::SetColumnWidth(int column, int width) { header()->resizeSection(column, std::max(0, width)); }

int PBXListCtrl::ItemCount() const { return m_model->Count(); }

ListEntry* PBXListCtrl::LGetItemData(int index) const { return m_model->EntryAt(index); }

int PBXListCtrl::FindItem(const ListEntry* entry) const { return m_model->RowOf(entry); }

// The new row pushes the others down by one, so an arrow on row 2 must move to row 3 to stay with
// its entry.
void PBXListCtrl::InsertItem(ListEntry* entry) {
    const ArrowRows rows = RememberArrowRows();
    m_model->InsertEntry(0, entry);
    RestoreArrowRows(rows);
}

// CompareRows also receives the entry that changed; a negative result puts the first row above the
// second.
void PBXListCtrl::SortItems(const ListEntry* changed) {
    const ArrowRows rows = RememberArrowRows();
    m_model->Sort(
        [changed](const ListEntry* a, const ListEntry* b) { return ListEntry::CompareRows(a, b, changed) < 0; });
    RestoreArrowRows(rows);
}

// Only takes the row out of the window; the entry itself is not freed. Deleting row 2 moves an
// arrow on row 5 to row 4.
void PBXListCtrl::DeleteItem(int index) {
    const ArrowRows rows = RememberArrowRows();
    m_model->RemoveRow(index);
    RestoreArrowRows(rows);
}

void PBXListCtrl::DeleteAllItems() {
    m_model->RemoveAll();
    m_arrowIndex = -1;
    if (m_drawnArrowIndex != -2) {
        m_drawnArrowIndex = -1;
    }
}

// Runs when an entry is about to be freed elsewhere. An entry this window does not show gives a
// negative row and is ignored.
void PBXListCtrl::EntryDeleted(ListEntry* entry) {
    const int row = FindItem(entry);
    if (row >= 0) {
        DeleteItem(row);
    }
}

// An index of -1 or -2 names no row and is remembered as null.
PBXListCtrl::ArrowRows PBXListCtrl::RememberArrowRows() const {
    return {LGetItemData(m_arrowIndex), LGetItemData(m_drawnArrowIndex)};
}

void PBXListCtrl::RestoreArrowRows(const ArrowRows& rows) {
    m_arrowIndex = rows.arrow != nullptr ? FindItem(rows.arrow) : -1;
    // -2 means no arrow was ever drawn; it stays so until one is.
    if (rows.drawn != nullptr) {
        m_drawnArrowIndex = FindItem(rows.drawn);
    } else if (m_drawnArrowIndex != -2) {
        m_drawnArrowIndex = -1;
    }
}

int PBXListCtrl::ArrowIndex() const { return LGetItemData(m_arrowIndex) != nullptr ? m_arrowIndex : -1; }

QRect PBXListCtrl::RowRect(int index) const {
    // visualRect covers only the first column's cell, so the edges are then widened to the full
    // viewport. QRect's right edge is inclusive, hence the width less 1.
    QRect rect = visualRect(m_model->index(index, 0));
    if (!rect.isValid()) {
        return {};
    }
    rect.setLeft(0);
    rect.setRight(viewport()->width() - 1);
    return rect;
}

bool PBXListCtrl::IsRingerRow(int index) const {
    const ListEntry* entry = LGetItemData(index);
    return entry != nullptr && entry->IsRingingOrOnHold(m_noTrunkPickup);
}

void PBXListCtrl::InvalidateItem(const ListEntry* entry) {
    const int row = FindItem(entry);
    if (row >= 0) {
        viewport()->update(RowRect(row));
    }
}

// Repaints both the row the arrow leaves and the row it enters. An index of -1 removes the arrow.
void PBXListCtrl::NewArrowPos(int index) {
    m_arrowIndex = index;
    // The top line of a row is the grid line of the row above; leave it.
    if (m_drawnArrowIndex != -1) {
        viewport()->update(RowRect(m_drawnArrowIndex).adjusted(0, 1, 0, 0));
    }
    if (m_arrowIndex != -1) {
        viewport()->update(RowRect(m_arrowIndex).adjusted(0, 1, 0, 0));
    }
    m_drawnArrowIndex = m_arrowIndex;
}

// Restarts the release count, so the lock lasts at least kLockReleaseTicks further ticks unless
// OurExtensionIsRinging lifts it: 25 ticks of 250 ms are 6.25 seconds.
void PBXListCtrl::LockSelection() {
    m_selectionLocked = true;
    m_lockTicks = 0;
}

// Looks from `from` in the direction of `step`, then at `from` itself, then the other way. With
// ringers on rows 1 and 4, a search from 3 with step -1 finds 1, and one from 0 with step -1 finds
// nothing above and falls back to 1. Starting at -1 with step 1 begins at row 0. `step` must not
// be 0, or the loops would not advance. The search also locks the selection when this extension is
// already active.
int PBXListCtrl::FindNextRinger(int from, int step) {
    if (ListEntry::ThisExtensionAlreadyActive(m_thisExtension)) {
        LockSelection();
        return -1;
    }
    if (m_selectionLocked || (from == -1 && step == -1)) {
        return -1;
    }
    const int count = ItemCount();
    for (int i = from + step; i >= 0 && i < count; i += step) {
        if (IsRingerRow(i)) {
            return i;
        }
    }
    if (from != -1) {
        if (IsRingerRow(from)) {
            return from;
        }
        for (int i = from - step; i >= 0 && i < count; i -= step) {
            if (IsRingerRow(i)) {
                return i;
            }
        }
    }
    return -1;
}

// Repeated calls only restart the countdown; the repaint is needed just when the grid appears.
// With 0 ticks the grid stays until TurnGridOff, since the tick counts down only positive values.
void PBXListCtrl::TurnGridOn(int ticks) {
    if (!m_gridOn) {
        viewport()->update();
    }
    m_gridOn = true;
    m_gridTicks = ticks;
}

void PBXListCtrl::TurnGridOff() {
    if (m_gridOn) {
        viewport()->update();
    }
    m_gridOn = false;
}

void PBXListCtrl::NotifyArrowItemSelected() {
    const ListEntry* entry = LGetItemData(m_arrowIndex);
    if (entry == nullptr) {
        return;
    }
    if (m_owner != nullptr) {
        const QPointer<PBXListCtrl> alive(this);
        const std::string trunk = entry->trunk;  // the handler may free the row
        m_owner->ExtFireTrunkItemClick(trunk);
        if (!alive) {
            return;
        }
    }
    // The pick uses up the arrow. This touches members, so it must come after the check that the
    // window still exists.
    NewArrowPos(-1);
}

// Acts only on a change between all idle and not idle. The first idle call starts the shrink
// countdown, by default 20 ticks or 5 seconds, and further idle calls do not restart it. Any
// activity cancels it.
void PBXListCtrl::OnItemEvent() {
    const bool idle = ListEntry::AllIdle();
    if (!idle) {
        const bool wasIdle = m_allIdleState;
        m_shrinkCountdown = 0;
        m_allIdleState = false;
        // Fired last: the handler may destroy this window.
        if (wasIdle && m_owner != nullptr) {
            m_owner->ExtFireNoLongerIdleExpand();
        }
    } else if (!m_allIdleState) {
        m_allIdleState = true;
        m_shrinkCountdown = m_shrinkDelay;
    }
}

// Removes at most one row per call, searching from the bottom. The row leaves this window before
// the entry is freed, so EntryDeleted finds nothing left to do here.
void PBXListCtrl::DeleteAnIdleTimedoutItem() {
    for (int row = ItemCount() - 1; row >= 0; --row) {
        ListEntry* entry = LGetItemData(row);
        if (entry->status == ListEntry::kAwaitingDeletion) {
            DeleteItem(row);
            delete entry;
            return;
        }
    }
}

void PBXListCtrl::OnTimerTickPost() {
    const QPointer<PBXListCtrl> alive(this);

    DeleteAnIdleTimedoutItem();

    // Counts only ticks on which this extension is not active, so the lock outlasts the call
    // itself.
    if (m_selectionLocked && !ListEntry::ThisExtensionAlreadyActive(m_thisExtension)) {
        if (++m_lockTicks >= kLockReleaseTicks) {
            m_selectionLocked = false;
            m_lockTicks = 0;
        }
    }

    m_flashPhase = !m_flashPhase;

    // Fires once, on the step from 1 to 0. The countdown then rests at 0 until OnItemEvent starts
    // it again.
    if (m_shrinkCountdown > 0 && --m_shrinkCountdown == 0 && m_owner != nullptr) {
        m_owner->ExtFireAllIdleShrink();
        if (!alive) {
            return;
        }
    }

    std::int16_t reason = 0;
    std::string trunk;
    if (ListEntry::AnyTimedOut(m_ringTimeout, reason, trunk)) {
        if (m_owner != nullptr) {
            m_owner->ExtFireTimeoutNotification(reason, trunk);
            if (!alive) {
                return;
            }
        }
        viewport()->update();
        // A timeout can change whether all rows are idle, so the idle state is worked out again.
        // This may fire a further owner event, hence the second check.
        OnItemEvent();
        if (!alive) {
            return;
        }
    }

    // Hiding a shown grid repaints the whole viewport, so the flashing rows need no repaint of
    // their own on this tick.
    if (m_gridTicks > 0 && --m_gridTicks == 0) {
        TurnGridOff();
        return;
    }

    // The two calls take no position, so ListEntry itself keeps it; a second walk started inside
    // this loop would disturb the first.
    for (const ListEntry* entry = ListEntry::GetFirstFlashItem(); entry != nullptr;
         entry = ListEntry::GetNextFlashItem()) {
        InvalidateItem(entry);
    }
}

void PBXListCtrl::customEvent(QEvent* event) {
    if (event->type() == kTickEvent) {
        OnTimerTickPost();
        return;
    }
    QTreeView::customEvent(event);
}

void PBXListCtrl::mouseMoveEvent(QMouseEvent* event) {
    if (ListEntry::ThisExtensionAlreadyActive(m_thisExtension) || m_selectionLocked) {
        TurnGridOff();
        if (!m_selectionLocked) {
            LockSelection();
        }
    } else {
        const QModelIndex hit = indexAt(event->position().toPoint());
        if (hit.isValid()) {
            // Rows that are not ringing or on hold never take the arrow, but moving over them
            // still restarts the grid countdown of 20 ticks, or 5 seconds.
            if (hit.row() != m_drawnArrowIndex && IsRingerRow(hit.row())) {
                NewArrowPos(hit.row());
            }
            TurnGridOn(kMouseGridTicks);
        }
    }
    QTreeView::mouseMoveEvent(event);
}

void PBXListCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QTreeView::mousePressEvent(event);
        return;
    }
    // Never passed on: the list's own selection must not change. The pick
    // is the arrow row, wherever the click landed.
    if (m_gridOn && m_owner != nullptr && indexAt(event->position().toPoint()).isValid()) {
        NotifyArrowItemSelected();
    }
    event->accept();
}

}  // namespace telvane
