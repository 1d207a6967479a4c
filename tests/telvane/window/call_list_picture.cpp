// Draws a call list with one row of each status and of each priority colour,
// in selection mode with the arrow on the ringing row, and saves it as a PNG.
// Usage: telvane_call_list_picture OUTPUT.png
#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QHeaderView>

#include "telvane/list/list_entry.h"
#include "telvane/window/pbx_list_ctrl.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    telvane::PBXListCtrl list;
    list.SetColumn(0, "Status", 70);
    list.SetColumn(1, "Trunk", 50);
    list.SetColumn(2, "Caller ID", 200);
    list.setGeometry(0, 0, 400, 170);

    struct Row {
        const char* extNo;
        const char* trunk;
        const char* identity;
        int status;
        int priority;
    };
    const Row rows[] = {
        {"201", "31", "01632 960001", 1, 4},
        {"202", "32", "Harbour Office", 3, 3},
        {"203", "33", "01632 960555", 2, 2},
        {"204", "34", "Night Service", 4, 1},
        {"205", "35", "01632 960777", 5, 0},
        {"206", "36", "Withheld", 2, 6},
        {"--", "37", "", 0, 1},
    };
    for (const Row& row : rows) {
        auto* entry = new telvane::ListEntry(row.extNo, row.trunk, row.identity, row.status, row.priority);
        list.InsertItem(entry);
        list.SortItems(entry);
    }
    list.NewArrowPos(list.FindNextRinger(-1, 1));
    list.show();
    list.grab();  // settles the header and the arrow before the picture
    const bool saved = list.grab().save(QString::fromLocal8Bit(argv[1]));
    telvane::ListEntry::Clear();
    return saved ? 0 : 1;
}
