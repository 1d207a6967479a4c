#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "telvane/automation/unknown.h"
#include "tools/telvane-console/console_state.h"

class QPlainTextEdit;

namespace telvane::console {

// The demo console: the call-list control, a key guide and a log of what
// the host did and what the control fired. Keys simulate the exchange's
// line events and the operator's keyboard selection.
class ConsoleWindow : public QWidget {
    Q_OBJECT

public:
    // Takes over one reference to `control`, released with the window.
    static constexpr int kFirstTrunk = 31;

    explicit ConsoleWindow(automation::IDispatch* control, QWidget* parent = nullptr);
    ~ConsoleWindow() override;
    ConsoleWindow(const ConsoleWindow&) = delete;
    ConsoleWindow& operator=(const ConsoleWindow&) = delete;

    // The console's lines and the control's state, to keep between runs.
    // Failures are the control's: kInvalidData when it refuses the state,
    // which then changes nothing.
    automation::HRESULT SaveState(ConsoleState& state);
    automation::HRESULT RestoreState(const ConsoleState& state);
    // The rows the control shows, top first, as its window gives them:
    // "extension<TAB>trunk<TAB>caller".
    std::vector<std::string> ShownRows() const;

    // Line events as the exchange would report them.
    void Ring(bool urgent);
    void Answer();
    void Hold();
    void ClearCall();
    void ClearList();
    // The control's Properties verb.
    void ShowProperties();
    // Calls a control method by its dispatch identifier and logs failures.
    automation::HRESULT Call(automation::DispId dispId, std::vector<automation::Variant> args);
    void Log(const std::string& line);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Report(ConsoleLine& line, int status);
    ConsoleLine* FirstLine(std::initializer_list<int> statuses);
    automation::IPersistStream* Persistence() const;

    automation::IDispatch* m_control;
    automation::IConnectionPoint* m_events = nullptr;
    std::uint32_t m_cookie = 0;
    QPointer<QWidget> m_controlWidget;
    QPlainTextEdit* m_log;
    std::vector<ConsoleLine> m_lines;
    int m_nextTrunk = kFirstTrunk;
};

}  // namespace telvane::console
