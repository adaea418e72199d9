#include "runtime/win32/accessible_unit.h"

#include <oleacc.h>

#include <atomic>
#include <vector>

#include "runtime/win32/com_scope.h"
#include "runtime/win32/unit_window.h"

namespace qc::win32 {
namespace {

// IAccessible by __uuidof, never IID_IAccessible: oleacc's import library, in
// a program that links it, has a symbol of that name that is no data.

// oleacc, with ole32 and oleaut32 behind it, is loaded when a screen reader
// first asks, not with the program: most runs never meet one. Nothing here
// calls oleaut32 but through this, nor ole32 (see markLiveRegion).
struct Oleacc {
    decltype(&CreateStdAccessibleObject) createStandard = nullptr;
    decltype(&LresultFromObject) answerWith = nullptr;
    decltype(&AccessibleObjectFromWindow) objectOf = nullptr;
    decltype(&SysAllocStringLen) allocateText = nullptr;
};

template <typename Function>
Function loaded(HMODULE module, const char* name) {
    return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

const Oleacc* oleacc() {
    static const Oleacc functions = [] {
        HMODULE module = LoadLibraryExW(L"oleacc.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        HMODULE automation = LoadLibraryExW(L"oleaut32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        return Oleacc{loaded<decltype(&CreateStdAccessibleObject)>(module, "CreateStdAccessibleObject"),
                      loaded<decltype(&LresultFromObject)>(module, "LresultFromObject"),
                      loaded<decltype(&AccessibleObjectFromWindow)>(module, "AccessibleObjectFromWindow"),
                      loaded<decltype(&SysAllocStringLen)>(automation, "SysAllocStringLen")};
    }();
    const bool complete =
        functions.createStandard && functions.answerWith && functions.objectOf && functions.allocateText;
    return complete ? &functions : nullptr;
}

// UI Automation's LiveSetting, as Narrator reads it of an MSAA object.
constexpr GUID liveSettingProperty = {0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr LONG politeLiveSetting = 1;

// Narrator reads out only a live region marked as one; the system keeps the
// mark beside the window for the readers that ask. Marked when a reader asks
// for the window's object, so COM is there (ole32 is loaded by oleacc; the
// program itself does not link it).
void markLiveRegion(HWND window) {
    const auto create = loaded<decltype(&CoCreateInstance)>(GetModuleHandleW(L"ole32.dll"), "CoCreateInstance");
    IAccPropServices* services = nullptr;
    if (!create || FAILED(create(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                 reinterpret_cast<void**>(&services)))) {
        return;
    }
    VARIANT polite{};
    polite.vt = VT_I4;
    polite.lVal = politeLiveSetting;
    services->SetHwndProp(window, static_cast<DWORD>(OBJID_CLIENT), announcementChild, liveSettingProperty, polite);
    services->Release();
}

bool isSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }
bool isAnnouncement(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == announcementChild; }

HRESULT giveText(const std::wstring& text, BSTR* out) {
    if (!out) return E_POINTER;
    *out = oleacc()->allocateText(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT giveInteger(LONG value, VARIANT* out) {
    if (!out) return E_POINTER;
    *out = VARIANT{};
    out->vt = VT_I4;
    out->lVal = value;
    return S_OK;
}

// The units of `window` a screen reader is shown, in the form's order.
std::vector<HWND> presentedChildren(HWND window) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (const UnitWindow* unit = UnitWindow::of(child); unit && unit->presented()) children.push_back(child);
    }
    return children;
}

// The system's object for a window with the unit's own answers over it. The
// unit is looked up anew at each call: a reader may hold the object after
// the window has gone, and then gets what the system says of a dead window.
// Only IAccessible is handed out, never the standard object's own children
// enumerator, so the children are the ones counted here.
class AccessibleUnit final : public IAccessible {
public:
    AccessibleUnit(HWND window, IAccessible* standard) : window_(window), standard_(standard) {}
    AccessibleUnit(const AccessibleUnit&) = delete;
    AccessibleUnit& operator=(const AccessibleUnit&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
        if (!out) return E_POINTER;
        if (id == __uuidof(IUnknown) || id == __uuidof(IDispatch) || id == __uuidof(IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return standard_->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return standard_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override {
        return standard_->GetIDsOfNames(id, names, count, locale, ids);
    }
    // Through this object's own methods, so a late-bound reader hears the same.
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID locale, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO* exception, UINT* badArgument) override {
        ITypeInfo* info = nullptr;
        if (const HRESULT got = standard_->GetTypeInfo(0, locale, &info); FAILED(got)) return got;
        const HRESULT done =
            info->Invoke(static_cast<IAccessible*>(this), member, flags, parameters, result, exception, badArgument);
        info->Release();
        return done;
    }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return standard_->get_accParent(parent); }

    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
        if (!count) return E_POINTER;
        if (const UnitWindow* unit = UnitWindow::of(window_)) {
            *count = unit->announcement() ? 1 : 0;
            return S_OK;
        }
        *count = static_cast<LONG>(presentedChildren(window_).size());
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (child.vt != VT_I4) return E_INVALIDARG;
        if (const UnitWindow* unit = UnitWindow::of(window_)) {
            // The announcement is an element of the unit's own, no object.
            return unit->announcement() && isAnnouncement(child) ? S_FALSE : E_INVALIDARG;
        }
        const std::vector<HWND> children = presentedChildren(window_);
        if (child.lVal < 1 || static_cast<std::size_t>(child.lVal) > children.size()) return E_INVALIDARG;
        return oleacc()->objectOf(children[static_cast<std::size_t>(child.lVal - 1)], static_cast<DWORD>(OBJID_CLIENT),
                                  __uuidof(IDispatch), reinterpret_cast<void**>(out));
    }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (const UnitWindow* unit = UnitWindow::of(window_)) {
            if (isSelf(child) && !unit->accessibleName().empty()) return giveText(unit->accessibleName(), name);
            if (isAnnouncement(child) && unit->announcement()) return giveText(*unit->announcement(), name);
        }
        return standard_->get_accName(self(child), name);
    }

    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        if (const UnitWindow* unit = UnitWindow::of(window_); unit && isSelf(child)) {
            if (const auto own = unit->accessibleValue()) return giveText(*own, value);
        }
        return standard_->get_accValue(self(child), value);
    }

    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        return standard_->get_accDescription(self(child), description);
    }

    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (const UnitWindow* unit = UnitWindow::of(window_)) {
            if (isAnnouncement(child) && unit->announcement()) return giveInteger(ROLE_SYSTEM_STATICTEXT, role);
            if (const auto own = unit->accessibleRole(); own && isSelf(child)) return giveInteger(*own, role);
        }
        return standard_->get_accRole(self(child), role);
    }

    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        VARIANT standard{};
        if (const HRESULT got = standard_->get_accState(self(child), &standard); FAILED(got)) return got;
        LONG states = standard.vt == VT_I4 ? standard.lVal : 0;
        if (const UnitWindow* unit = UnitWindow::of(window_)) {
            states |= unit->accessibleStates();
            // Read out, never focused or worked on its own.
            if (isAnnouncement(child)) {
                states = (states & ~STATE_SYSTEM_FOCUSABLE & ~STATE_SYSTEM_FOCUSED) | STATE_SYSTEM_READONLY;
            }
        }
        return giveInteger(states, state);
    }

    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return standard_->get_accHelp(self(child), help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        return standard_->get_accHelpTopic(file, self(child), topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return standard_->get_accKeyboardShortcut(self(child), shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focused) override { return standard_->get_accFocus(focused); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selected) override {
        return standard_->get_accSelection(selected);
    }

    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        if (const UnitWindow* unit = UnitWindow::of(window_); unit && isSelf(child)) {
            if (const auto own = unit->defaultActionName()) return giveText(*own, action);
        }
        return standard_->get_accDefaultAction(self(child), action);
    }

    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        return standard_->accSelect(flags, self(child));
    }
    // The announcement covers the unit.
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
        return standard_->accLocation(left, top, width, height, self(child));
    }
    // The window's first and last children are of those presented.
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        const bool toChild = direction == NAVDIR_FIRSTCHILD || direction == NAVDIR_LASTCHILD;
        if (!toChild || UnitWindow::of(window_) || !isSelf(start)) return standard_->accNavigate(direction, start, end);
        if (!end) return E_POINTER;
        *end = VARIANT{};
        const std::vector<HWND> children = presentedChildren(window_);
        if (children.empty()) return S_FALSE;
        IDispatch* child = nullptr;
        const HRESULT got =
            oleacc()->objectOf(direction == NAVDIR_FIRSTCHILD ? children.front() : children.back(),
                               static_cast<DWORD>(OBJID_CLIENT), __uuidof(IDispatch), reinterpret_cast<void**>(&child));
        if (FAILED(got)) return got;
        end->vt = VT_DISPATCH;
        end->pdispVal = child;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* found) override {
        return standard_->accHitTest(left, top, found);
    }

    // Done later, from the message loop, as a click would be: the reader's
    // call returns first, and the handler may wait on the network.
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        if (UnitWindow* unit = UnitWindow::of(window_); unit && isSelf(child) && unit->defaultActionName()) {
            unit->askDefaultAction();
            return S_OK;
        }
        return standard_->accDoDefaultAction(self(child));
    }

    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return standard_->put_accName(self(child), name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return standard_->put_accValue(self(child), value);
    }

private:
    ~AccessibleUnit() { standard_->Release(); }

    // The system's object knows nothing of the announcement: for it, the unit.
    VARIANT self(const VARIANT& child) const {
        if (!isAnnouncement(child) || !UnitWindow::of(window_)) return child;
        VARIANT unit{};
        unit.vt = VT_I4;
        unit.lVal = CHILDID_SELF;
        return unit;
    }

    HWND window_;
    IAccessible* standard_;
    std::atomic<ULONG> references_{1};
};

}  // namespace

std::optional<LRESULT> answerAccessibleObject(HWND window, WPARAM wParam, LPARAM lParam) {
    if (static_cast<LONG>(lParam) != OBJID_CLIENT) return std::nullopt;
    const Oleacc* functions = oleacc();
    if (!functions) return std::nullopt;
    // The object goes to the reader through COM, on this (the window's) thread.
    static const ComScope com;
    IAccessible* standard = nullptr;
    const HRESULT made =
        functions->createStandard(window, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&standard));
    if (FAILED(made)) return std::nullopt;
    if (const UnitWindow* announcing = UnitWindow::of(window); announcing && announcing->announcement()) {
        markLiveRegion(window);
    }
    auto* unit = new AccessibleUnit(window, standard);
    const LRESULT answer = functions->answerWith(__uuidof(IAccessible), wParam, unit);
    unit->Release();  // the answer holds it now
    return answer;
}

void announceNewContents(HWND window) {
    // NVDA and Narrator read a live region out when it says it has changed,
    // wherever the focus is, and what they read is its name: the
    // announcement's name is the contents. The value change is for a reader
    // that is on the unit itself.
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, window, OBJID_CLIENT, CHILDID_SELF);
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, window, OBJID_CLIENT, announcementChild);
    NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, window, OBJID_CLIENT, announcementChild);
}

}  // namespace qc::win32
