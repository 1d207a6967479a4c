#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QWidget>

#include "telvane/automation/unknown.h"

class QPlainTextEdit;

namespace telvane::console {

// The demo console: the call-list control, a key guide and a log of what
// the host did and what the control fired. Keys simulate the exchange's
// line events and the operator's keyboard selection.
class ConsoleWindow : public QWidget {
    Q_OBJECT

public:
    // Takes over one reference to `control`, released with the window.
    explicit ConsoleWindow(automation::IDispatch* control, QWidget* parent = nullptr);
    ~ConsoleWindow() override;
    ConsoleWindow(const ConsoleWindow&) = delete;
    ConsoleWindow& operator=(const ConsoleWindow&) = delete;

    // Line events as the exchange would report them.
    void Ring(bool urgent);
    void Answer();
    void Hold();
    void ClearCall();
    // The control's Properties verb.
    void ShowProperties();
    // Calls a control method by its dispatch identifier and logs failures.
    automation::HRESULT Call(automation::DispId dispId, std::vector<automation::Variant> args);
    void Log(const std::string& line);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Line {
        std::string trunk;
        std::string caller;
        std::string extension;
        int status;
        int priority;
    };

    void Report(Line& line, int status);
    Line* FirstLine(std::initializer_list<int> statuses);

    automation::IDispatch* m_control;
    automation::IConnectionPoint* m_events = nullptr;
    std::uint32_t m_cookie = 0;
    QPlainTextEdit* m_log;
    std::vector<Line> m_lines;
    int m_nextTrunk = 31;
};

}  // namespace telvane::console
