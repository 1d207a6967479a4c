/*
 * Turns host calls into changes to the process-wide ListEntry rows and to the list window, and
 * turns the window's reports into events for the connected sinks. A late-bound call passes through
 * Invoke, which checks its arguments, to Dispatch, which unpacks them for the same members that
 * C++ callers use. Reports come back through the ExtFire overrides, and FireEvent delivers them
 * before it returns. A sink may destroy the control during that time, so code that runs after a
 * possible event must either check that the control is still alive or touch no member.
 */
#include "telvane/control/pbx_listview_ctrl.h"

#include <algorithm>
#include <new>

#include <QDialog>
#include <QDialogButtonBox>
#include <QPointer>
#include <QTabWidget>
#include <QVBoxLayout>

#include "telvane/control/module_resources.h"
#include "telvane/control/pbx_listview_prop_page.h"
#include "telvane/list/list_entry.h"
#include "telvane/typelib/telvane_type_library.h"
#include "telvane/window/pbx_list_ctrl.h"

namespace telvane {

using automation::DispId;
using automation::HRESULT;
using automation::Variant;

namespace {

// Building a std::string from a null pointer is undefined, so host texts go through here before
// they reach ListEntry or the list.
std::string TextOf(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

CPBXlistviewCtrl::CPBXlistviewCtrl(QWidget* parent) : QWidget(parent), m_list(new PBXListCtrl(this)) {
    // The flag belongs to the whole process, so creating a control also clears it for the controls
    // that already exist.
    ListEntry::sharedNoTrunkPickup = false;
    // Pointer movement reaches the list even while the control is inactive.
    setMouseTracking(true);
    resize(kInitialWidth, kInitialHeight);
    m_list->setProperty("childId", kListChildId);
    m_list->setGeometry(0, 0, kInitialWidth, kInitialHeight);
    m_list->SetColumn(0, QStringLiteral("Status"), 70);
    m_list->SetColumn(1, QStringLiteral("Trunk"), 50);
    m_list->SetColumn(2, QStringLiteral("Caller ID"), 200);
    // PBXListOwner is a private base, so only code inside the class can make this conversion. From
    // here on the window can report through the ExtFire overrides.
    m_list->SetOwner(this);
    m_list->show();
}

CPBXlistviewCtrl::~CPBXlistviewCtrl() {
    // The list is a child widget that the QWidget base destructor deletes later, so it can still
    // be used here.
    ClearList();
    // Gives back the reference each connection took in Advise. The entries leave m_sinks before
    // the first Release, so a sink that calls Unadvise from its Release finds no connection and is
    // not released twice.
    const std::vector<Sink> sinks = std::move(m_sinks);
    m_sinks.clear();
    for (const Sink& sink : sinks) {
        sink.dispatch->Release();
    }
}

// The trunk is the key: a report for a listed trunk rewrites its row in place, and a report for
// another trunk adds a row. OnItemEvent comes last because it may fire an event whose sink
// destroys the control; nothing after it may use a member.
void CPBXlistviewCtrl::ItemEvent(std::int16_t status, std::int16_t priority, const char* extNo, const char* trunk,
                                 const char* identity) {
    ListEntry* entry = ListEntry::FindMatchingTrunk(TextOf(trunk));
    if (entry != nullptr) {
        entry->UpdateTrunk(TextOf(extNo), TextOf(identity), status, priority);
    } else {
        // A status-5 report for a line the list does not show adds nothing.
        if (status == ListEntry::kStatus5) {
            return;
        }
        entry = new ListEntry(TextOf(extNo), TextOf(trunk), TextOf(identity), status, priority);
        m_list->InsertItem(entry);
    }
    // In selection mode rows stay put, so that nothing moves under the
    // operator's pointer; the order is restored by the next event after it.
    if (m_list->GridOn()) {
        m_list->InvalidateItem(entry);
    } else {
        m_list->SortItems(entry);
        m_list->viewport()->update();
    }
    m_list->OnItemEvent();
}

// The window's items refer to the entries, so they are dropped before the entries themselves are
// cleared.
void CPBXlistviewCtrl::ClearList() {
    m_list->DeleteAllItems();
    ListEntry::Clear();
}

void CPBXlistviewCtrl::SetIdleShrinkDelay(std::int16_t delay) { m_list->SetShrinkDelay(delay); }

// Moves the arrow to the row FindNextRinger picks, looking from the given row in the direction of
// step, 1 for down and -1 for up. KBSelStart passes -1, the same "no row" position that
// KBSelFinish sets. Each move also asks for selection mode for the full 100 ticks, and while that
// mode is on ItemEvent does not sort the rows.
void CPBXlistviewCtrl::MoveArrow(int from, int step) {
    m_list->NewArrowPos(m_list->FindNextRinger(from, step));
    m_list->TurnGridOn(kKeyboardGridTicks);
}

void CPBXlistviewCtrl::KBSelStart() { MoveArrow(-1, 1); }

void CPBXlistviewCtrl::KBSelUp() { MoveArrow(m_list->ArrowIndex(), -1); }

void CPBXlistviewCtrl::KBSelDown() { MoveArrow(m_list->ArrowIndex(), 1); }

// With escape set the selection ends without a report; otherwise the arrow's row is reported
// first. Both ways then take the arrow away and leave selection mode.
void CPBXlistviewCtrl::KBSelFinish(bool escape) {
    if (!escape) {
        // The report may reach a sink that destroys this control. The QPointer is then null, and
        // the early return keeps the lines below from using m_list through a dead object.
        const QPointer<CPBXlistviewCtrl> alive(this);
        m_list->NotifyArrowItemSelected();
        if (!alive) {
            return;
        }
    }
    // The arrow may be removed only after NotifyArrowItemSelected, which needs it to know the
    // selected row.
    m_list->NewArrowPos(-1);
    m_list->TurnGridOff();
    // Forgetting the idle state restarts the shrink countdown of an idle
    // list, and cannot fire an expand for a busy one.
    m_list->SetAllIdleState(false);
    m_list->OnItemEvent();
}

// A trunk without a row gives false. Otherwise the row decides from its own state and the
// process-wide flag, not from the copy the window was given.
bool CPBXlistviewCtrl::IsPickupAble(const char* trunkId) {
    const ListEntry* entry = ListEntry::FindMatchingTrunk(TextOf(trunkId));
    return entry != nullptr && entry->IsRingingOrOnHold(ListEntry::sharedNoTrunkPickup);
}

// ListEntry makes the change and hands back the row to repaint, or null when there is nothing to
// repaint.
void CPBXlistviewCtrl::IdentityUpdate(const char* cliNumber, const char* newIdent) {
    const ListEntry* entry = ListEntry::IdentityUpdate(TextOf(cliNumber), TextOf(newIdent));
    if (entry != nullptr) {
        m_list->InvalidateItem(entry);
    }
}

// Negative sizes count as 0, so (-5, 100) gives 0 by 100. No layout ties the list to the control,
// so the list has to be given the same geometry here.
void CPBXlistviewCtrl::Resize(std::int16_t width, std::int16_t height) {
    const int w = std::max<int>(0, width);
    const int h = std::max<int>(0, height);
    resize(w, h);
    m_list->setGeometry(0, 0, w, h);
    m_list->viewport()->update();
}

bool CPBXlistviewCtrl::AnyRinging() { return ListEntry::AnyRinging(); }

// The widths are unsigned values carried in signed arguments. A host that wants 40000 passes
// -25536, and the cast turns it back into 40000; without it the list would get a negative width.
void CPBXlistviewCtrl::SetColumnWidths(std::int16_t col0, std::int16_t col1, std::int16_t col2) {
    m_list->SetColumnWidth(0, static_cast<std::uint16_t>(col0));
    m_list->SetColumnWidth(1, static_cast<std::uint16_t>(col1));
    m_list->SetColumnWidth(2, static_cast<std::uint16_t>(col2));
}

// A null pointer skips that column. Widths under 30 are reported as 30, so a column set to 12
// reads back as 30. Widths above 32767 come out negative, in the form SetColumnWidths takes: 40000
// is reported as -25536.
void CPBXlistviewCtrl::GetColumnWidths(std::int16_t* col0, std::int16_t* col1, std::int16_t* col2) {
    std::int16_t* targets[] = {col0, col1, col2};
    for (int column = 0; column < 3; ++column) {
        if (targets[column] != nullptr) {
            const int width = std::max(kMinimumReportedWidth, m_list->ColumnWidth(column));
            *targets[column] = static_cast<std::int16_t>(static_cast<std::uint16_t>(width));
        }
    }
}

void CPBXlistviewCtrl::SetRingingTimeout(std::int16_t timeout) { m_list->SetRingTimeout(timeout); }

bool CPBXlistviewCtrl::ItemEventAnyRinging(std::int16_t status, std::int16_t priority, const char* extNo,
                                           const char* trunk, const char* identity) {
    // ItemEvent may end with the control destroyed, so the answer is read from the process-wide
    // rows and no member is touched afterwards.
    ItemEvent(status, priority, extNo, trunk, identity);
    return ListEntry::AnyRinging();
}

void CPBXlistviewCtrl::SetThisExtension(const char* extNum) { m_list->SetThisExtension(TextOf(extNum)); }

void CPBXlistviewCtrl::ThisExtensionRinging() { m_list->OurExtensionIsRinging(); }

// The flag is kept in two places: IsPickupAble and SaveState read the shared one, and the window
// is given its own. Setting only one would let them disagree.
void CPBXlistviewCtrl::SetNoTrunkPickup(bool noTrunkPickup) {
    ListEntry::sharedNoTrunkPickup = noTrunkPickup;
    m_list->SetNoTrunkPickup(noTrunkPickup);
}

void CPBXlistviewCtrl::SetIdleTimeout(std::int16_t timeout) {
    // Sign-extended: -1 is the largest count, not "off".
    ListEntry::idleTimeout = static_cast<unsigned>(static_cast<int>(timeout));
}

// Repaints the row but does not sort, so a row with a new priority keeps its place when this call
// returns.
void CPBXlistviewCtrl::IdentityPriorityUpdate(const char* cliNumber, const char* newIdent, std::int16_t newPriority) {
    const ListEntry* entry = ListEntry::IdentityPriorityUpdate(TextOf(cliNumber), TextOf(newIdent), newPriority);
    if (entry != nullptr) {
        m_list->InvalidateItem(entry);
    }
}

// Both are accepted for the hosts that call them; neither changes anything.
void CPBXlistviewCtrl::SetSimpleMode() {}

void CPBXlistviewCtrl::SetTrunkLabel(const char*, const char*) {}

// When the call fails, *dispId keeps the value it had.
HRESULT CPBXlistviewCtrl::GetIDsOfNames(const char* name, DispId* dispId) {
    if (name == nullptr || dispId == nullptr) {
        return automation::kNullPointer;
    }
    const automation::MethodInfo* method = DPBXlistviewInterface().FindMethod(std::string_view(name));
    if (method == nullptr) {
        return automation::kUnknownName;
    }
    *dispId = method->dispId;
    return automation::kOk;
}

HRESULT CPBXlistviewCtrl::Invoke(DispId dispId, std::vector<Variant>& args, Variant* result) {
    const automation::MethodInfo* method = DPBXlistviewInterface().FindMethod(dispId);
    if (method == nullptr) {
        return automation::kMemberNotFound;
    }
    // Dispatch indexes args and reads each value by type without looking again, so a wrong count
    // or type has to be turned away here.
    if (const HRESULT checked = automation::CheckArguments(*method, args); automation::Failed(checked)) {
        return checked;
    }
    // Nothing may unwind into the host.
    try {
        return Dispatch(dispId, args, result);
    } catch (const std::bad_alloc&) {
        return automation::kOutOfMemory;
    } catch (...) {
        return automation::kFail;
    }
}

HRESULT CPBXlistviewCtrl::Dispatch(DispId dispId, std::vector<Variant>& args, Variant* result) {
    // Arguments have been checked against the interface already.
    const auto text = [&](std::size_t i) { return args[i].AsText().c_str(); };
    // args runs in declared order, leftmost first: for ItemEvent the status is 0, the priority 1
    // and the identity 4.
    const auto i2 = [&](std::size_t i) { return args[i].AsI2(); };
    // A host may pass a null result when it does not want the answer. The method still runs,
    // because its value is worked out before this looks at the pointer.
    const auto answer = [&](bool value) {
        if (result != nullptr) {
            *result = Variant::Bool(value);
        }
    };
    switch (dispId) {
        case dispid::kItemEvent:
            ItemEvent(i2(0), i2(1), text(2), text(3), text(4));
            break;
        case dispid::kClearList:
            ClearList();
            break;
        case dispid::kSetIdleShrinkDelay:
            SetIdleShrinkDelay(i2(0));
            break;
        case dispid::kKBSelStart:
            KBSelStart();
            break;
        case dispid::kKBSelUp:
            KBSelUp();
            break;
        case dispid::kKBSelDown:
            KBSelDown();
            break;
        case dispid::kKBSelFinish:
            KBSelFinish(args[0].AsBool());
            break;
        case dispid::kIsPickupAble:
            answer(IsPickupAble(text(0)));
            break;
        case dispid::kIdentityUpdate:
            IdentityUpdate(text(0), text(1));
            break;
        case dispid::kResize:
            Resize(i2(0), i2(1));
            break;
        case dispid::kAnyRinging:
            answer(AnyRinging());
            break;
        case dispid::kSetColumnWidths:
            SetColumnWidths(i2(0), i2(1), i2(2));
            break;
        case dispid::kGetColumnWidths:
            // The widths go back through the three by-reference arguments, so result stays
            // untouched.
            GetColumnWidths(args[0].AsI2Ref(), args[1].AsI2Ref(), args[2].AsI2Ref());
            break;
        case dispid::kSetRingingTimeout:
            SetRingingTimeout(i2(0));
            break;
        case dispid::kItemEventAnyRinging:
            answer(ItemEventAnyRinging(i2(0), i2(1), text(2), text(3), text(4)));
            break;
        case dispid::kSetThisExtension:
            SetThisExtension(text(0));
            break;
        case dispid::kThisExtensionRinging:
            ThisExtensionRinging();
            break;
        case dispid::kSetNoTrunkPickup:
            SetNoTrunkPickup(args[0].AsBool());
            break;
        case dispid::kSetIdleTimeout:
            SetIdleTimeout(i2(0));
            break;
        case dispid::kIdentityPriorityUpdate:
            IdentityPriorityUpdate(text(0), text(1), i2(2));
            break;
        case dispid::kSetSimpleMode:
            SetSimpleMode();
            break;
        case dispid::kSetTrunkLabel:
            SetTrunkLabel(text(0), text(1));
            break;
        default:
            // Invoke has already refused identifiers the interface lacks, so this is reached only
            // by one that the interface lists and this switch does not handle.
            return automation::kMemberNotFound;
    }
    return automation::kOk;
}

HRESULT CPBXlistviewCtrl::Advise(automation::IUnknown* sink, std::uint32_t* cookie) {
    if (sink == nullptr || cookie == nullptr) {
        return automation::kNullPointer;
    }
    void* dispatch = nullptr;
    // The event interface is tried first and plain IDispatch second. Both results are cast from
    // void* to IDispatch without a check, so a sink must store an IDispatch pointer for either
    // identifier. The reference taken by the successful query belongs to the connection until
    // Unadvise or the destructor releases it.
    if (automation::Failed(sink->QueryInterface(kIidDPBXlistviewEvents, &dispatch)) &&
        automation::Failed(sink->QueryInterface(automation::kIidIDispatch, &dispatch))) {
        return automation::kCannotConnect;
    }
    *cookie = m_nextCookie++;
    // Cookies count up from 1, and ending a connection does not free its number: after 1 and 2 are
    // given out and 1 is unadvised, the next is 3.
    m_sinks.push_back({*cookie, static_cast<automation::IDispatch*>(dispatch)});
    return automation::kOk;
}

HRESULT CPBXlistviewCtrl::Unadvise(std::uint32_t cookie) {
    const auto it =
        std::find_if(m_sinks.begin(), m_sinks.end(), [cookie](const Sink& sink) { return sink.cookie == cookie; });
    if (it == m_sinks.end()) {
        return automation::kNoConnection;
    }
    // The pointer is copied out because erase invalidates the iterator. Release comes last since
    // it may run sink code that calls back into Advise or Unadvise and changes m_sinks.
    automation::IDispatch* dispatch = it->dispatch;
    m_sinks.erase(it);
    dispatch->Release();
    return automation::kOk;
}

// Works on a copy of the sink list taken at the start. A sink connected during the round first
// hears the next event, and one disconnected during it still hears this one.
void CPBXlistviewCtrl::FireEvent(DispId dispId, const std::vector<Variant>& args) {
    // The sinks are held for the whole round: a handler may unadvise, or
    // destroy this control, without pulling a sink from under the loop.
    std::vector<automation::IDispatch*> sinks;
    for (const Sink& sink : m_sinks) {
        sink.dispatch->AddRef();
        sinks.push_back(sink.dispatch);
    }
    const QPointer<CPBXlistviewCtrl> alive(this);
    for (automation::IDispatch* sink : sinks) {
        // Once a handler has destroyed the control the remaining sinks are not called, but the
        // loop goes on so that each still gets its Release.
        if (alive) {
            // A sink's failure is its own; the other sinks still hear the event.
            try {
                // Invoke takes its arguments by non-const reference, so each sink gets its own
                // copy and cannot change what the next one sees.
                std::vector<Variant> copy = args;
                sink->Invoke(dispId, copy, nullptr);
            } catch (...) {}
        }
        sink->Release();
    }
}

void CPBXlistviewCtrl::ExtFireTrunkItemClick(const std::string& trunk) {
    FireEvent(dispid::kTrunkItemClick, {Variant::Text(trunk)});
}

void CPBXlistviewCtrl::ExtFireAllIdleShrink() { FireEvent(dispid::kAllIdleShrink, {}); }

void CPBXlistviewCtrl::ExtFireNoLongerIdleExpand() { FireEvent(dispid::kNoLongerIdleExpand, {}); }

void CPBXlistviewCtrl::ExtFireTimeoutNotification(std::int16_t timeoutType, const std::string& trunk) {
    FireEvent(dispid::kTimeoutNotification, {Variant::I2(timeoutType), Variant::Text(trunk)});
}

void CPBXlistviewCtrl::ShowPropertyPages() {
    // The frame deletes itself when it is closed or accepted, which sets this QPointer to null;
    // the next call then builds a new one.
    if (m_propertyFrame == nullptr) {
        m_propertyFrame = new QDialog(this);
        m_propertyFrame->setAttribute(Qt::WA_DeleteOnClose);
        m_propertyFrame->setWindowTitle(QString::fromUtf8(resources::String(resources::kControlTypeNameId)) +
                                        QStringLiteral(" Properties"));
        auto* pages = new QTabWidget(m_propertyFrame);
        auto* page = new CPBXlistviewPropPage();
        // The page is created without a parent; addTab makes it a child of the tab widget, so it
        // is deleted with the frame.
        pages->addTab(page, page->windowTitle());
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, m_propertyFrame);
        connect(buttons, &QDialogButtonBox::accepted, m_propertyFrame.data(), &QDialog::accept);
        auto* layout = new QVBoxLayout(m_propertyFrame);
        layout->addWidget(pages);
        layout->addWidget(buttons);
    }
    m_propertyFrame->show();
    m_propertyFrame->raise();
}

ControlState CPBXlistviewCtrl::SaveState() const {
    ControlState state;
    state.width = width();
    state.height = height();
    for (int column = 0; column < 3; ++column) {
        // Takes the real width rather than the one GetColumnWidths reports, so a column of 12 is
        // saved as 12 and not as 30.
        state.columnWidths[column] = static_cast<std::uint16_t>(m_list->ColumnWidth(column));
    }
    // Each was set from a 16-bit argument, so each fits one again.
    state.ringTimeout = static_cast<std::int16_t>(m_list->RingTimeout());
    state.shrinkDelay = static_cast<std::int16_t>(m_list->ShrinkDelay());
    // A timeout of -1 is held as the largest unsigned value and narrows back to -1 here.
    state.idleTimeout = static_cast<std::int16_t>(ListEntry::idleTimeout);
    state.noTrunkPickup = ListEntry::sharedNoTrunkPickup;
    state.thisExtension = m_list->ThisExtension();
    for (int index = 0; index < m_list->ItemCount(); ++index) {
        const ListEntry* entry = m_list->LGetItemData(index);
        state.rows.push_back({static_cast<std::int16_t>(entry->status), static_cast<std::int16_t>(entry->priority),
                              entry->extNo, entry->trunk, entry->identity});
    }
    return state;
}

void CPBXlistviewCtrl::LoadState(const ControlState& state) {
    // The casts rely on the extent being at most 32767. A width of 40000 would turn into -25536,
    // which Resize makes 0.
    Resize(static_cast<std::int16_t>(state.width), static_cast<std::int16_t>(state.height));
    SetColumnWidths(static_cast<std::int16_t>(state.columnWidths[0]), static_cast<std::int16_t>(state.columnWidths[1]),
                    static_cast<std::int16_t>(state.columnWidths[2]));
    SetRingingTimeout(state.ringTimeout);
    SetIdleShrinkDelay(state.shrinkDelay);
    SetIdleTimeout(state.idleTimeout);
    SetNoTrunkPickup(state.noTrunkPickup);
    SetThisExtension(state.thisExtension.c_str());
    // The old rows must go first: the loop below inserts without looking for a matching trunk as
    // ItemEvent does, so a trunk could otherwise end up with two rows.
    ClearList();
    // Each row goes in at the top, so the bottom row goes first.
    for (auto row = state.rows.rbegin(); row != state.rows.rend(); ++row) {
        // For saved rows A, B, C the inserts run C, B, A, which leaves A on top. SortItems is not
        // called, so the saved order stands.
        m_list->InsertItem(new ListEntry(row->extNo, row->trunk, row->identity, row->status, row->priority));
    }
    m_list->viewport()->update();
    // Stays last, as in ItemEvent, because a sink may destroy the control from inside it.
    m_list->OnItemEvent();
}

}  // namespace telvane
