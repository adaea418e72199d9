#pragma once
#include <cstdint>

#include "runtime/win32/unit_window.h"

namespace qc::win32 {

// An EDIT control whose content is kept here, byte for byte as written.
// The visible quotation box shows it at once. An off-window box hands it to
// its control only while it has the focus: nobody can see it, and Wine's EDIT
// takes time quadratic in the length to set a text, which a long number list
// would make seconds. Off-window boxes take no typing: nobody sees them.
// Their controls wait for make(), since under Wine each costs the window's
// first showing about two milliseconds.
class EditBox final : public UnitWindow {
public:
    EditBox(HWND parent, UnitHost& host, const UnitDefinition& definition, const EditBoxSettings& settings,
            bool offWindow);
    ~EditBox() override;

    bool made() const { return handle() != nullptr; }
    // Makes the control of an off-window box, just below `above`.
    void make(HWND above);

    const Text& content() const { return content_; }
    void setContent(const Text& text);
    std::uint64_t revision() const { return revision_; }
    // Whether the control holds the text now, for tests.
    bool controlHoldsText() const { return inControl_; }

    HBRUSH colours(HDC dc) override;

protected:
    LRESULT message(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void putInControl();
    void takeFromControl();

    HWND parent_;
    DWORD style_;
    DWORD exStyle_;
    LOGFONTW fontRecord_;
    Text content_;
    std::uint64_t revision_ = 0;
    bool offWindow_;
    bool multiLine_;
    bool inControl_ = false;
    COLORREF textColour_;
    COLORREF backgroundColour_;
    HBRUSH background_;
};

}  // namespace qc::win32
