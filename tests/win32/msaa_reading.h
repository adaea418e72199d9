#pragma once
// Reading MSAA objects as a screen reader does, for the Windows tests: in the
// program's own process and from a client process of its own.

#include <oleacc.h>
#include <windows.h>

#include <string>
#include <vector>

namespace qc::msaa {

inline VARIANT childId(LONG id) {
    VARIANT child;
    VariantInit(&child);
    child.vt = VT_I4;
    child.lVal = id;
    return child;
}

inline std::wstring taken(BSTR text) {
    std::wstring copy = text ? std::wstring(text, SysStringLen(text)) : std::wstring{};
    SysFreeString(text);
    return copy;
}

struct Facts {
    std::wstring name;
    LONG role = 0;
    LONG states = 0;
    std::wstring value;
    std::wstring action;
};

inline Facts factsOf(IAccessible* object, LONG id = CHILDID_SELF) {
    Facts facts;
    const VARIANT child = childId(id);
    BSTR text = nullptr;
    if (SUCCEEDED(object->get_accName(child, &text))) facts.name = taken(text);
    text = nullptr;
    if (SUCCEEDED(object->get_accValue(child, &text))) facts.value = taken(text);
    text = nullptr;
    if (SUCCEEDED(object->get_accDefaultAction(child, &text))) facts.action = taken(text);
    VARIANT got;
    VariantInit(&got);
    if (SUCCEEDED(object->get_accRole(child, &got)) && got.vt == VT_I4) facts.role = got.lVal;
    VariantClear(&got);
    if (SUCCEEDED(object->get_accState(child, &got)) && got.vt == VT_I4) facts.states = got.lVal;
    VariantClear(&got);
    return facts;
}

// A child as a reader walks to it: its own object where it has one, else its
// container with the child's id. Each holds a reference; see release.
struct Child {
    IAccessible* object;
    LONG id;
};

inline std::vector<Child> childrenOf(IAccessible* container) {
    LONG count = 0;
    container->get_accChildCount(&count);
    std::vector<VARIANT> found(static_cast<std::size_t>(count > 0 ? count : 0));
    LONG got = 0;
    std::vector<Child> children;
    if (count <= 0 || FAILED(AccessibleChildren(container, 0, count, found.data(), &got))) return children;
    for (LONG i = 0; i < got; ++i) {
        VARIANT& child = found[static_cast<std::size_t>(i)];
        IAccessible* object = nullptr;
        if (child.vt == VT_DISPATCH && child.pdispVal &&
            SUCCEEDED(child.pdispVal->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&object)))) {
            children.push_back({object, CHILDID_SELF});
        } else if (child.vt == VT_I4) {
            container->AddRef();
            children.push_back({container, child.lVal});
        }
        VariantClear(&child);
    }
    return children;
}

inline void release(std::vector<Child>& children) {
    for (Child& child : children) child.object->Release();
    children.clear();
}

// Where a WinEvent came from, as its hook is told.
struct EventSource {
    HWND window;
    LONG object;
    LONG child;
};

// The name of what raised the event; empty when it cannot be reached.
inline std::wstring nameOfSource(const EventSource& source) {
    IAccessible* object = nullptr;
    VARIANT child;
    VariantInit(&child);
    if (FAILED(AccessibleObjectFromEvent(source.window, static_cast<DWORD>(source.object),
                                         static_cast<DWORD>(source.child), &object, &child)) ||
        !object) {
        return {};
    }
    std::wstring name = factsOf(object, child.vt == VT_I4 ? child.lVal : CHILDID_SELF).name;
    VariantClear(&child);
    object->Release();
    return name;
}

}  // namespace qc::msaa
