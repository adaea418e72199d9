#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/win32/unit_window.h"

namespace qc::win32 {

// An edit box whose content is kept here, byte for byte as written.
//
// The one on the window, the read-only quotation box, is drawn here: the
// lines that fit, wrapped once per text, white on blue as an EDIT would show
// them. Wine's EDIT takes time quadratic in the length to take a text, and a
// quotation may be 64 KiB.
//
// An off-window box is a blank window that takes the focus in its turn;
// nobody can see it, so its text stays here (a long number list would freeze
// an EDIT as the focus came) and no typing reaches it. Its control waits for
// make(), after the window's first showing.
class EditBox final : public UnitWindow {
public:
    // Throws std::runtime_error for a box on the window that is not a
    // read-only multi-line one: only such a box is drawn.
    EditBox(HWND parent, UnitHost& host, const UnitDefinition& definition, const EditBoxSettings& settings);
    ~EditBox() override;

    bool made() const { return handle() != nullptr; }
    // Makes the control of an off-window box, just below `above`.
    void make(HWND above);

    const Text& content() const { return content_; }
    void setContent(const Text& text);
    std::uint64_t revision() const { return revision_; }
    // The lines the quotation box shows, for tests.
    std::vector<std::wstring> shownLines();

    HBRUSH colours(HDC dc) override;

    std::optional<LONG> accessibleRole() const override;
    LONG accessibleStates() const override;
    std::optional<std::wstring> accessibleValue() const override;
    std::optional<std::wstring> announcement() const override;

protected:
    LRESULT message(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static void registerClass();
    const std::vector<std::wstring_view>& wrapped(HDC dc);
    void paint();
    void takeFont(HFONT font);

    HWND parent_;
    bool announcesChanges_;
    DWORD exStyle_;
    LOGFONTW fontRecord_;
    Text content_;
    std::uint64_t revision_ = 0;
    COLORREF textColour_;
    COLORREF backgroundColour_;
    HBRUSH background_;
    // The quotation box's drawing.
    HFONT font_ = nullptr;
    int lineHeight_ = 1;
    std::wstring shown_;
    std::vector<std::wstring_view> lines_;
    bool wrappedNow_ = false;
};

}  // namespace qc::win32
