#pragma once

#include <string>

#include <QColor>
#include <QEvent>
#include <QTimer>
#include <QTreeView>

#include "telvane/list/list_entry.h"

namespace telvane {

class CallListModel;
class PBXListOwner;

// The call-list window: a three-column list that paints every row itself
// (status mark, priority colour, flash, selection arrow, dotted grid) and runs
// the 250 ms tick that times rows out, removes expired idle rows, flashes
// urgent ringing rows and counts down to the all-idle shrink.
//
// The window shows ListEntry rows without owning them; rows freed anywhere
// leave the window first (it watches the process-wide list). Selection mode
// (`gridOn`) shows the grid and the arrow and keeps the rows where they are.
// Events go to the owner, which may destroy the window or clear the rows from
// inside them. Every tick runs every window's timeouts over the one shared
// list, so two windows in one process count each row's ticks twice as fast.
class PBXListCtrl : public QTreeView, private ListEntry::Watcher {
    Q_OBJECT

public:
    // The private message that the timer posts; its handling is the tick.
    static constexpr QEvent::Type kTickEvent = static_cast<QEvent::Type>(QEvent::User + 3025);
    static constexpr int kTickMilliseconds = 250;
    static constexpr int kMinimumColumnWidth = 50;  // pixels, restored before painting
    static constexpr int kMouseGridTicks = 20;
    static constexpr int kLockReleaseTicks = 25;

    explicit PBXListCtrl(QWidget* parent = nullptr);
    ~PBXListCtrl() override;

    void SetOwner(PBXListOwner* owner) { m_owner = owner; }
    void SetColumn(int column, const QString& title, int width);
    int ColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);

    // Rows of this window, top first.
    int ItemCount() const;
    ListEntry* LGetItemData(int index) const;  // null outside 0 to count - 1
    int FindItem(const ListEntry* entry) const;
    void InsertItem(ListEntry* entry);  // at the top
    void SortItems(const ListEntry* changed);
    void DeleteItem(int index);
    void DeleteAllItems();

    void InvalidateItem(const ListEntry* entry);
    void NewArrowPos(int index);
    int FindNextRinger(int from, int step);
    void TurnGridOn(int ticks);
    void TurnGridOff();
    void NotifyArrowItemSelected();
    void OnItemEvent();
    void OurExtensionIsRinging() { m_selectionLocked = false; }
    void SetNoTrunkPickup(bool flag) { m_noTrunkPickup = flag; }
    void DeleteAnIdleTimedoutItem();
    void OnTimerTickPost();

    // An arrow index that names no row counts as no arrow.
    int ArrowIndex() const;
    int DrawnArrowIndex() const { return m_drawnArrowIndex; }
    bool GridOn() const { return m_gridOn; }
    int GridTicks() const { return m_gridTicks; }
    bool FlashPhase() const { return m_flashPhase; }
    int ShrinkCountdown() const { return m_shrinkCountdown; }
    int ShrinkDelay() const { return m_shrinkDelay; }
    void SetShrinkDelay(int ticks) { m_shrinkDelay = ticks; }
    int RingTimeout() const { return m_ringTimeout; }
    void SetRingTimeout(int ticks) { m_ringTimeout = ticks; }
    bool AllIdleState() const { return m_allIdleState; }
    void SetAllIdleState(bool state) { m_allIdleState = state; }
    const std::string& ThisExtension() const { return m_thisExtension; }
    void SetThisExtension(std::string extension) { m_thisExtension = std::move(extension); }
    bool SelectionLocked() const { return m_selectionLocked; }
    int LockTicks() const { return m_lockTicks; }
    QColor BackColour() const { return m_backColour; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    // The rows the two arrow indexes name, so that they can follow their rows
    // through insertions, deletions and sorting.
    struct ArrowRows {
        const ListEntry* arrow;
        const ListEntry* drawn;
    };

    void DrawItem(QPainter& painter, int row, const QRect& rowRect) const;
    void EntryDeleted(ListEntry* entry) override;
    void PrepareForPaint();
    void LockSelection();
    ArrowRows RememberArrowRows() const;
    void RestoreArrowRows(const ArrowRows& rows);
    QRect RowRect(int index) const;
    bool IsRingerRow(int index) const;

    CallListModel* m_model;
    QTimer m_timer;
    QColor m_backColour;
    int m_drawnArrowIndex = -2;
    int m_gridTicks = kMouseGridTicks;
    bool m_flashPhase = false;
    bool m_noTrunkPickup = false;
    PBXListOwner* m_owner = nullptr;
    int m_arrowIndex = -1;
    bool m_gridOn = true;
    int m_shrinkCountdown = 0;
    int m_shrinkDelay = 20;   // ticks
    int m_ringTimeout = 240;  // ticks
    bool m_allIdleState = false;
    std::string m_thisExtension = "--";
    bool m_selectionLocked = false;
    int m_lockTicks = 0;
};

}  // namespace telvane
