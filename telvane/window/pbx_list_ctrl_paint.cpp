// Painting of the call-list window: each row is drawn by DrawItem.

#include <QHeaderView>
#include <QPainter>

#include "telvane/list/call_list_model.h"
#include "telvane/window/pbx_list_ctrl.h"

namespace telvane {

namespace {

// Row fill by priority; a priority outside the table fills black. Priority 0
// uses the window's background colour.
QColor PriorityColour(int priority, const QColor& backColour) {
    switch (priority) {
        case 0:
            return backColour;
        case 1:
            return {192, 192, 192};
        case 2:
            return {0, 255, 0};
        case 3:
            return {255, 255, 0};
        case ListEntry::kUrgentPriority:
            return {255, 0, 0};
        default:
            return {0, 0, 0};
    }
}

// Fill of the status mark in the first column.
QColor StatusColour(int status) {
    // A status without a case here, such as kAwaitingDeletion, gets a black mark.
    switch (status) {
        case ListEntry::kIdle:
            return {0, 255, 0};
        case ListEntry::kRinging:
            return {255, 255, 0};
        case ListEntry::kActive:
            return {255, 0, 0};
        case ListEntry::kOnHold:
            return {0, 0, 255};
        case ListEntry::kStatus4:
            return {128, 128, 128};
        case ListEntry::kStatus5:
            return {255, 128, 0};
        default:
            return {0, 0, 0};
    }
}

// Gives the text a colour opposite to its fill: yellow (255, 255, 0) turns into blue (0, 0, 255),
// and a black fill gets white text.
QColor Inverse(const QColor& colour) { return {255 - colour.red(), 255 - colour.green(), 255 - colour.blue()}; }

}  // namespace

void PBXListCtrl::PrepareForPaint() {
    // Both corrections change state, so they happen here, before any row is
    // drawn; what they invalidate is painted by a later paint.
    for (int column = 0; column < CallListModel::kColumnCount; ++column) {
        // The resize signal is connected to the viewport's update, so a correction here brings
        // about another paint.
        if (ColumnWidth(column) < kMinimumColumnWidth) {
            SetColumnWidth(column, kMinimumColumnWidth);
        }
    }
    // The arrow's row may have stopped ringing since it was set. The search goes upwards first:
    // with ringers on rows 1 and 4, an arrow on row 3 moves to 1. If none is found, or the
    // selection is locked, the result -1 removes the arrow.
    if (m_gridOn && ArrowIndex() != -1 && !IsRingerRow(m_arrowIndex)) {
        NewArrowPos(FindNextRinger(m_arrowIndex, -1));
    }
}

void PBXListCtrl::paintEvent(QPaintEvent* event) {
    PrepareForPaint();
    QTreeView::paintEvent(event);
}

// Replaces the view's own row painting entirely. Saving and restoring the painter keeps one row's
// pen, brush and hints from reaching the next.
void PBXListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    painter->save();
    DrawItem(*painter, index.row(), option.rect);
    painter->restore();
}

void PBXListCtrl::DrawItem(QPainter& painter, int row, const QRect& rowRect) const {
    const ListEntry* entry = LGetItemData(row);
    if (entry == nullptr) {
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing, false);

    // An idle row keeps the background colour whatever its priority.
    QColor colour = m_backColour;
    if (entry->status != ListEntry::kIdle) {
        colour = PriorityColour(entry->priority, m_backColour);
        // The phase flips on every 250 ms tick, so an urgent ringing row shows red and background
        // in turn, a full cycle taking 500 ms. The text colour is derived afterwards and flips
        // with it.
        if (entry->priority == ListEntry::kUrgentPriority && entry->status == ListEntry::kRinging && m_flashPhase) {
            colour = m_backColour;
        }
    }
    const QColor textColour = Inverse(colour);
    const std::string* texts[CallListModel::kColumnCount] = {&entry->extNo, &entry->trunk, &entry->identity};

    // The header's position includes horizontal scrolling, so it is negative when the list is
    // scrolled right. Adding up widths gives the other columns, which works because sections
    // cannot be moved.
    int left = header()->sectionViewportPosition(0);
    for (int column = 0; column < CallListModel::kColumnCount; ++column) {
        const int width = ColumnWidth(column);
        QRect cell(left, rowRect.top(), width, rowRect.height());
        left += width;
        if (m_gridOn) {
            // Leaves the top and left pixel lines out, so a 50 by 18 cell becomes 49 by 17.
            // NewArrowPos spares the same top line when it repaints a row.
            cell.adjust(1, 1, 0, 0);
        }
        if (cell.width() <= 0 || cell.height() <= 0) {
            continue;
        }
        if (entry->status != ListEntry::kIdle) {
            painter.fillRect(cell, colour);
        }

        QRect textRect = cell;
        if (column == 0) {
            // The mark is sized by the cell height. With a height of 18 it is a circle 16 pixels
            // wide, starting 1 pixel in, and the text area begins 19 pixels from the cell's left
            // edge.
            const int h = cell.height();
            painter.setPen(QPen(Qt::black, 0));
            painter.setBrush(StatusColour(entry->status));
            painter.drawEllipse(QRect(cell.left() + 1, cell.top() + 1, h - 2, h - 2));
            painter.setBrush(Qt::NoBrush);
            textRect.setLeft(cell.left() + h + 1);

            // Draws the arrow with its tip at the left, pointing at the status mark. With h of 17,
            // the shaft is 17 pixels long and the barbs run from the tip to 8 pixels right, at the
            // cell's top and bottom lines.
            if (m_gridOn && row == m_arrowIndex && IsRingerRow(row)) {
                const int x = textRect.left();
                const int top = cell.top();
                const int mid = top + h / 2;
                painter.setPen(QPen(Qt::black, 0, Qt::SolidLine));
                painter.drawLine(x, mid, x + h, mid);
                painter.drawLine(x, mid, x + h / 2, top);
                painter.drawLine(x, mid, x + h / 2, top + h - 1);
            }
        }

        painter.setPen(textColour);
        painter.drawText(textRect, Qt::AlignCenter, QString::fromStdString(*texts[column]));

        // The dotted lines lie inside the cell, on its bottom and right edges, so they must follow
        // the fill, which would otherwise cover them.
        if (m_gridOn) {
            painter.setPen(QPen(Qt::black, 0, Qt::DotLine));
            painter.drawLine(cell.bottomLeft(), cell.bottomRight());
            painter.drawLine(cell.topRight(), cell.bottomRight());
        }
    }
}

}  // namespace telvane
