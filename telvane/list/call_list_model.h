#pragma once

#include <array>
#include <functional>
#include <vector>

#include <QAbstractItemModel>
#include <QString>

namespace telvane {

class ListEntry;

// The rows of one call-list window: a flat, three-column model whose row i
// refers to a ListEntry it does not own. The window paints the rows itself;
// the display texts are here for accessibility and for tests.
class CallListModel : public QAbstractItemModel {
    Q_OBJECT

public:
    static constexpr int kColumnCount = 3;

    explicit CallListModel(QObject* parent = nullptr);

    ListEntry* EntryAt(int row) const;
    int RowOf(const ListEntry* entry) const;
    int Count() const { return static_cast<int>(m_rows.size()); }

    void InsertEntry(int row, ListEntry* entry);
    void RemoveRow(int row);
    void RemoveAll();
    // Reorders the rows stably by `less`, keeping persistent indexes on
    // their rows.
    void Sort(const std::function<bool(const ListEntry*, const ListEntry*)>& less);

    void SetHeaderText(int column, const QString& text);
    void SetRowHeight(int pixels) { m_rowHeight = pixels; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<ListEntry*> m_rows;
    std::array<QString, kColumnCount> m_headers;
    int m_rowHeight = 18;  // pixels
};

}  // namespace telvane
