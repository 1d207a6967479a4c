/*
 * Hosts the control in a window and plays the telephone exchange for it. A key press changes the
 * window's own list of lines, and the changed line is then sent to the control as an item event;
 * selection keys go straight to the control. Events travel the other way through a sink into the
 * log. The window's lines and the control's state are separate copies of the same calls, so they
 * are cleared, saved and restored together.
 */
#include "tools/telvane-console/console_window.h"

#include <algorithm>

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "telvane/typelib/telvane_type_library.h"
#include "tools/telvane-console/console_event_sink.h"

namespace telvane::console {

using automation::HRESULT;
using automation::Variant;

namespace {

constexpr const char* kKeyGuide =
    "R ring   U urgent ring   A answer   H hold   C clear call   X clear list\n"
    "Space start selection   Up/Down move   Enter pick   Esc cancel   P properties";

// Callers of the simulated exchange, in turn (numbers from the range
// reserved for drama).
constexpr const char* kCallers[] = {"01632 960001",  "Harbour Office", "01632 960555",
                                    "Night Service", "01632 960777",   "Withheld"};

constexpr const char* kAnsweringExtension = "204";

}  // namespace

// The log widget is created in the initialiser list because Log may be called while the control is
// still being connected.
ConsoleWindow::ConsoleWindow(automation::IDispatch* control, QWidget* parent)
    : QWidget(parent), m_control(control), m_log(new QPlainTextEdit(this)) {
    setWindowTitle(QStringLiteral("Telvane console"));
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    auto* guide = new QLabel(QString::fromUtf8(kKeyGuide), this);
    layout->addWidget(guide);

    void* visualPointer = nullptr;
    if (automation::Succeeded(m_control->QueryInterface(automation::kIidIWidgetObject, &visualPointer))) {
        auto* visual = static_cast<automation::IWidgetObject*>(visualPointer);
        if (QWidget* widget = visual->Widget(); widget != nullptr) {
            // The control keeps the size it came with; only the log stretches when the window
            // grows.
            widget->setFixedSize(widget->size());
            layout->addWidget(widget);
            m_controlWidget = widget;
        }
        visual->Release();
    }

    m_log->setReadOnly(true);
    // Without this a click on the log would move the keyboard focus there, and the window would
    // stop receiving its keys.
    m_log->setFocusPolicy(Qt::NoFocus);
    m_log->setMinimumHeight(140);
    layout->addWidget(m_log);

    void* containerPointer = nullptr;
    if (automation::Succeeded(
            m_control->QueryInterface(automation::kIidIConnectionPointContainer, &containerPointer))) {
        auto* container = static_cast<automation::IConnectionPointContainer*>(containerPointer);
        if (automation::Succeeded(container->FindConnectionPoint(kIidDPBXlistviewEvents, &m_events))) {
            // The sink's callback holds a bare pointer to this window, so the connection must end
            // before the window does; the destructor sees to that.
            auto* sink = new ConsoleEventSink([this](const std::string& line) { Log("< " + line); });
            if (automation::Failed(m_events->Advise(sink, &m_cookie))) {
                Log("cannot connect to the control's events");
            }
            // Gives up the window's own reference; the sink then lives only as long as others hold
            // one.
            sink->Release();
        }
        container->Release();
    }
}

// The order matters: first the events are disconnected, so that none reaches a window being
// destroyed, then the connection point is released, and the control last.
ConsoleWindow::~ConsoleWindow() {
    if (m_events != nullptr) {
        m_events->Unadvise(m_cookie);
        m_events->Release();
    }
    m_control->Release();
}

void ConsoleWindow::Log(const std::string& line) { m_log->appendPlainText(QString::fromStdString(line)); }

// The result value is dropped; callers learn only whether the call succeeded.
HRESULT ConsoleWindow::Call(automation::DispId dispId, std::vector<Variant> args) {
    Variant result;
    const HRESULT called = m_control->Invoke(dispId, args, &result);
    if (automation::Failed(called)) {
        Log("call " + std::to_string(dispId) + " failed: " + automation::DescribeResult(called));
    }
    return called;
}

// The line is updated before the control is told, and stays updated even if the call fails. The
// event's arguments go by position: status, priority, extension, trunk, caller.
void ConsoleWindow::Report(ConsoleLine& line, int status) {
    line.status = status;
    Log("> line " + line.trunk + " status " + std::to_string(status) + " priority " + std::to_string(line.priority));
    Call(dispid::kItemEvent,
         {Variant::I2(static_cast<std::int16_t>(status)), Variant::I2(static_cast<std::int16_t>(line.priority)),
          Variant::Text(line.extension), Variant::Text(line.trunk), Variant::Text(line.caller)});
}

// The order of m_lines decides, not the order of the statuses: asked for {1, 3} with trunk 31 on
// hold and 32 ringing, it gives 31. The pointer holds only until m_lines next changes.
ConsoleLine* ConsoleWindow::FirstLine(std::initializer_list<int> statuses) {
    const auto it = std::find_if(m_lines.begin(), m_lines.end(), [&](const ConsoleLine& line) {
        return std::find(statuses.begin(), statuses.end(), line.status) != statuses.end();
    });
    return it != m_lines.end() ? &*it : nullptr;
}

// Ends with the line ringing (status 1) at priority 4 if urgent, else 1.
void ConsoleWindow::Ring(bool urgent) {
    // An idle line takes the next call before a new trunk is used.
    ConsoleLine* line = FirstLine({0});
    if (line == nullptr) {
        // Starts idle with no caller; the steps below fill it in just as they do a reused line.
        m_lines.push_back({std::to_string(m_nextTrunk++), "", "--", 0, 0});
        line = &m_lines.back();
    }
    // The caller follows from the trunk, so a reused line gets the same one again. Trunk 33 gives
    // (33 - 31) % 6 = 2, "01632 960555", and trunk 37 wraps round to the first.
    line->caller = kCallers[(std::stoi(line->trunk) - kFirstTrunk) % std::size(kCallers)];
    line->extension = "--";
    line->priority = urgent ? 4 : 1;
    Report(*line, 1);
}

// Takes a ringing line or one on hold, so the same key also resumes a held call. With neither it
// does nothing.
void ConsoleWindow::Answer() {
    if (ConsoleLine* line = FirstLine({1, 3}); line != nullptr) {
        line->extension = kAnsweringExtension;
        line->priority = 2;
        Report(*line, 2);
    }
}

void ConsoleWindow::Hold() {
    if (ConsoleLine* line = FirstLine({2}); line != nullptr) {
        line->priority = 3;
        Report(*line, 3);
    }
}

// The line stays in m_lines as idle, with its trunk, caller and priority, and the next Ring takes
// it up again.
void ConsoleWindow::ClearCall() {
    if (ConsoleLine* line = FirstLine({1, 2, 3}); line != nullptr) {
        line->extension = "--";
        Report(*line, 0);
    }
}

// Lines are dropped without an idle report for each, as the control empties its own list in one
// call. Numbering starts again at 31.
void ConsoleWindow::ClearList() {
    Log("> clear list");
    m_lines.clear();
    m_nextTrunk = kFirstTrunk;
    Call(dispid::kClearList, {});
}

// Gives the caller a reference to release, or null when the control does not offer the interface.
automation::IPersistStream* ConsoleWindow::Persistence() const {
    void* persistence = nullptr;
    if (automation::Failed(m_control->QueryInterface(automation::kIidIPersistStream, &persistence))) {
        return nullptr;
    }
    return static_cast<automation::IPersistStream*>(persistence);
}

// The lines are copied even when the control fails to save, so `state` is complete only if the
// result is a success.
HRESULT ConsoleWindow::SaveState(ConsoleState& state) {
    automation::IPersistStream* persistence = Persistence();
    if (persistence == nullptr) {
        return automation::kNoInterface;
    }
    const HRESULT saved = persistence->Save(state.control);
    persistence->Release();
    state.lines = m_lines;
    state.nextTrunk = m_nextTrunk;
    return saved;
}

HRESULT ConsoleWindow::RestoreState(const ConsoleState& state) {
    automation::IPersistStream* persistence = Persistence();
    if (persistence == nullptr) {
        return automation::kNoInterface;
    }
    const HRESULT loaded = persistence->Load(state.control.data(), state.control.size());
    persistence->Release();
    // The control loads first, and the lines follow only if it accepted, so that the keys never
    // act on calls the control does not show.
    if (automation::Succeeded(loaded)) {
        m_lines = state.lines;
        m_nextTrunk = state.nextTrunk;
    }
    return loaded;
}

// Reads the model behind the first item view inside the control's widget, so it also works before
// the window is shown. An empty result means no rows, or no such view.
std::vector<std::string> ConsoleWindow::ShownRows() const {
    std::vector<std::string> rows;
    const QAbstractItemView* view =
        m_controlWidget != nullptr ? m_controlWidget->findChild<QAbstractItemView*>() : nullptr;
    if (view == nullptr || view->model() == nullptr) {
        return rows;
    }
    const QAbstractItemModel& model = *view->model();
    for (int row = 0; row < model.rowCount(); ++row) {
        std::string text;
        for (int column = 0; column < model.columnCount(); ++column) {
            // The tab goes before each column but the first, so a row has none at its end.
            text += (column > 0 ? "\t" : "") + model.data(model.index(row, column)).toString().toStdString();
        }
        rows.push_back(text);
    }
    return rows;
}

// Does nothing, without a message, if the control has no visual interface; a verb that fails is
// logged.
void ConsoleWindow::ShowProperties() {
    void* visualPointer = nullptr;
    if (automation::Failed(m_control->QueryInterface(automation::kIidIWidgetObject, &visualPointer))) {
        return;
    }
    auto* visual = static_cast<automation::IWidgetObject*>(visualPointer);
    if (const HRESULT shown = visual->DoVerb(automation::kVerbProperties); automation::Failed(shown)) {
        Log("properties failed: " + automation::DescribeResult(shown));
    }
    visual->Release();
}

void ConsoleWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_R:
            Ring(false);
            break;
        case Qt::Key_U:
            Ring(true);
            break;
        case Qt::Key_A:
            Answer();
            break;
        case Qt::Key_H:
            Hold();
            break;
        case Qt::Key_C:
            ClearCall();
            break;
        case Qt::Key_X:
            ClearList();
            break;
        case Qt::Key_Space:
            Call(dispid::kKBSelStart, {});
            break;
        case Qt::Key_Up:
            Call(dispid::kKBSelUp, {});
            break;
        case Qt::Key_Down:
            Call(dispid::kKBSelDown, {});
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The argument says whether to cancel: false picks the selected call, true, as for
            // Escape, gives up the selection.
            Call(dispid::kKBSelFinish, {Variant::Bool(false)});
            break;
        case Qt::Key_Escape:
            Call(dispid::kKBSelFinish, {Variant::Bool(true)});
            break;
        case Qt::Key_P:
            ShowProperties();
            break;
        default:
            // Other keys go to the base class, which ignores the event so that a parent widget may
            // have it.
            QWidget::keyPressEvent(event);
    }
}

}  // namespace telvane::console
