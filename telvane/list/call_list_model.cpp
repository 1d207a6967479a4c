/*
 * Keeps the display order of one window's rows as a vector of borrowed pointers and presents it to
 * Qt as a table. Every change of structure is announced to Qt before and after the vector is
 * touched, so attached views and persistent indexes can follow. Indexes carry only a row and a
 * column, and data() goes back through the row number to reach the entry. An entry must therefore
 * be removed here before it is freed.
 */
#include "telvane/list/call_list_model.h"

#include <algorithm>
#include <numeric>

#include <QSize>

#include "telvane/list/list_entry.h"

namespace telvane {

CallListModel::CallListModel(QObject* parent) : QAbstractItemModel(parent) {}

// Answers null for a row outside the list, which data() relies on for an index that has outlived
// its row.
ListEntry* CallListModel::EntryAt(int row) const {
    return row >= 0 && row < Count() ? m_rows[static_cast<std::size_t>(row)] : nullptr;
}

int CallListModel::RowOf(const ListEntry* entry) const {
    const auto it = std::find(m_rows.begin(), m_rows.end(), entry);
    return it == m_rows.end() ? -1 : static_cast<int>(it - m_rows.begin());
}

void CallListModel::InsertEntry(int row, ListEntry* entry) {
    // Out-of-range positions are pulled to the nearest end: with three rows, 10 appends at row 3
    // and -1 inserts at row 0.
    row = std::clamp(row, 0, Count());
    beginInsertRows({}, row, row);
    m_rows.insert(m_rows.begin() + row, entry);
    endInsertRows();
}

void CallListModel::RemoveRow(int row) {
    // A row outside the list is ignored, so the -1 that RowOf gives for an unknown entry can be
    // passed straight in.
    if (row < 0 || row >= Count()) {
        return;
    }
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

void CallListModel::RemoveAll() {
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void CallListModel::Sort(const std::function<bool(const ListEntry*, const ListEntry*)>& less) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Sorts row numbers rather than pointers, so that the move of each row is known afterwards.
    // order[i] is the old row that lands at row i, and newRowOf is its inverse: order {2, 0, 1}
    // gives newRowOf {1, 2, 0}.
    std::vector<int> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return less(m_rows[static_cast<std::size_t>(a)], m_rows[static_cast<std::size_t>(b)]);
    });
    std::vector<ListEntry*> sorted;
    sorted.reserve(m_rows.size());
    std::vector<int> newRowOf(m_rows.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        sorted.push_back(m_rows[static_cast<std::size_t>(order[i])]);
        newRowOf[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
    }
    m_rows = std::move(sorted);
    // These indexes still hold the old row numbers. Qt pairs the two lists by position, so `after`
    // must keep the order of `before`.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before) {
        after.append(createIndex(newRowOf[static_cast<std::size_t>(index.row())], index.column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void CallListModel::SetHeaderText(int column, const QString& text) {
    if (column < 0 || column >= kColumnCount) {
        return;
    }
    m_headers[static_cast<std::size_t>(column)] = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

QModelIndex CallListModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || row >= Count() || column < 0 || column >= kColumnCount) {
        return {};
    }
    return createIndex(row, column);
}

QModelIndex CallListModel::parent(const QModelIndex&) const { return {}; }

int CallListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

int CallListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant CallListModel::data(const QModelIndex& index, int role) const {
    const ListEntry* entry = index.isValid() ? EntryAt(index.row()) : nullptr;
    if (entry == nullptr) {
        return {};
    }
    if (role == Qt::SizeHintRole) {
        return QSize(0, m_rowHeight);
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    switch (index.column()) {
        case 0:
            return QString::fromStdString(entry->extNo);
        case 1:
            return QString::fromStdString(entry->trunk);
        // Only column 2 gets here, because index() hands out no higher column.
        default:
            return QString::fromStdString(entry->identity);
    }
}

QVariant CallListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return m_headers[static_cast<std::size_t>(section)];
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    }
    return {};
}

Qt::ItemFlags CallListModel::flags(const QModelIndex& index) const {
    // Rows are shown, never selected or edited by the list itself.
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

}  // namespace telvane
