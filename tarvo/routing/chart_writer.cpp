// The mileage chart on the tree: one full search per row place, every column
// of that row read from the same tree.

#include <string>
#include <vector>

#include "tarvo/gazetteer/place.h"
#include "tarvo/network/built_network.h"
#include "tarvo/network/little_endian.h"
#include "tarvo/network/output_file.h"
#include "tarvo/routing/best_link_finder.h"
#include "tarvo/routing/cell_formatter.h"
#include "tarvo/routing/chart_file_format.h"
#include "tarvo/routing/mileage_chart.h"
#include "tarvo/routing/tree_build.h"

namespace tarvo {

namespace {

/// The cell from the row place to the column place, given the best link into
/// the column place's node on the tree built from the row place's node.
ChartCell CellAlong(const TreeBuild& tree, std::uint32_t bestLink, const Place& row, const Place& column) {
    ChartCell cell;
    if (bestLink == 0) {
        // No path. Two different places on one node still differ by their
        // access legs when one of them lies off the network.
        const bool eitherOff = row.OffNetwork() || column.OffNetwork();
        if (!eitherOff || row.node != column.node || row == column) return cell;
    }
    const BuiltNetwork& network = tree.Network();
    for (std::uint32_t l = bestLink; l != 0; l = tree.Pred(l)) {
        cell.distance += network.Link(l).distance;
        cell.time += network.Link(l).time;
    }
    for (const Place* place : {&row, &column}) {
        if (!place->OffNetwork()) continue;
        cell.distance += place->accessDistance;
        cell.time += place->accessTime;
    }
    return cell;
}

void AppendLabel(std::string& out, const Place& place) {
    const chart_file::LabelRecord record = chart_file::MakeLabelRecord(place);
    out.append(record.data(), record.size());
}

bool WriteAll(OutputFile& file, const std::string& bytes) { return file.Write(bytes.data(), bytes.size()); }

}  // namespace

tarvo::ChartCell TreeBuild::ChartCell(const Place& row, const Place& column) {
    return CellAlong(*this, BestLinkInto(column.node), row, column);
}

bool TreeBuild::WriteChart(const MileageChart& chart, OutputFile& file) {
    const ScopedOptions inForce(*this, chart.Options());
    const std::vector<Place>& columns = chart.ColumnPlaces();

    std::string bytes;
    AppendLittle32(bytes, static_cast<std::uint32_t>(chart.rows.size()));
    AppendLittle32(bytes, static_cast<std::uint32_t>(columns.size()));
    for (const Place& column : columns) AppendLabel(bytes, column);
    if (!WriteAll(file, bytes)) return false;

    std::vector<std::uint32_t> columnNodes;
    columnNodes.reserve(columns.size());
    for (const Place& column : columns) columnNodes.push_back(column.node);
    BestLinkFinder bestLinks(m_network, columnNodes);

    for (const Place& row : chart.rows) {
        SetPendingTarget(0);
        SetPendingLimit(0);
        if (!Build(row.node)) return false;
        bestLinks.Find(*this);
        bytes.clear();
        AppendLabel(bytes, row);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const tarvo::ChartCell cell = CellAlong(*this, bestLinks.Link(c), row, columns[c]);
            AppendLittle32(bytes, cell.distance);
            AppendLittle32(bytes, cell.time);
        }
        if (!WriteAll(file, bytes)) return false;
    }
    return true;
}

}  // namespace tarvo
