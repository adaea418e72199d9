// What Windows and the shell read from qingchuang.exe before it runs: the
// manifest that makes it scale itself sharply and draw themed boxes, the
// description shown in the file's properties and the task manager, and the
// DLLs loaded before its main.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::wstring programFile() {
    // A path of the build tree, seen through Wine's drive for the root.
    std::wstring path = L"Z:" + std::wstring(QC_PROGRAM_FILE, QC_PROGRAM_FILE + sizeof QC_PROGRAM_FILE - 1);
    for (wchar_t& c : path) c = c == L'/' ? L'\\' : c;
    return path;
}

std::string manifest() {
    HMODULE program = LoadLibraryExW(programFile().c_str(), nullptr,
                                     LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!program) return {};
    std::string text;
    if (HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
        if (HGLOBAL loaded = LoadResource(program, found)) {
            text.assign(static_cast<const char*>(LockResource(loaded)), SizeofResource(program, found));
        }
    }
    FreeLibrary(program);
    return text;
}

// The names in the program's import table, as the loader reads them.
std::vector<std::string> importedDlls() {
    HMODULE mapped = LoadLibraryExW(programFile().c_str(), nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!mapped) return {};
    // Mapped as an image, so addresses inside are offsets from the base; the
    // handle's low bits only mark it as such a mapping.
    const auto* base =
        reinterpret_cast<const unsigned char*>(reinterpret_cast<std::uintptr_t>(mapped) & ~std::uintptr_t{3});
    const auto& dos = *reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto& nt = *reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos.e_lfanew);
    const IMAGE_DATA_DIRECTORY& table = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    std::vector<std::string> names;
    if (table.Size != 0) {
        for (auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + table.VirtualAddress);
             entry->Name != 0; ++entry) {
            std::string name(reinterpret_cast<const char*>(base + entry->Name));
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            names.push_back(name);
        }
    }
    FreeLibrary(mapped);
    return names;
}

std::string between(const std::string& text, std::string_view open, std::string_view close) {
    const std::size_t start = text.find(open);
    if (start == std::string::npos) return {};
    const std::size_t end = text.find(close, start + open.size());
    return end == std::string::npos ? std::string{} : text.substr(start + open.size(), end - start - open.size());
}

TEST(ProgramResources, TheManifestAsksForPerMonitorV2AwarenessAndCommonControls6) {
    const std::string text = manifest();
    ASSERT_FALSE(text.empty()) << "no manifest: Windows would stretch the window blurry and draw unthemed boxes";
    // The first awareness Windows knows of wins; older Windows read dpiAware.
    const std::string awareness = between(text, "2016/WindowsSettings\">", "</dpiAwareness>");
    EXPECT_EQ(awareness.substr(0, awareness.find(',')), "PerMonitorV2") << text;
    EXPECT_EQ(between(text, "2005/WindowsSettings\">", "</dpiAware>"), "true/pm");
    const std::string controls = between(text, "name=\"Microsoft.Windows.Common-Controls\"", "/>");
    EXPECT_NE(controls.find("version=\"6.0.0.0\""), std::string::npos) << text;
    EXPECT_NE(controls.find("publicKeyToken=\"6595b64144ccf1df\""), std::string::npos) << text;
}

TEST(ProgramResources, TheFileDescribesItselfWithTheProductNameAndThePackagesVersion) {
    const std::wstring file = programFile();
    DWORD ignored = 0;
    std::vector<BYTE> info(GetFileVersionInfoSizeW(file.c_str(), &ignored));
    ASSERT_FALSE(info.empty()) << "no version information";
    ASSERT_TRUE(GetFileVersionInfoW(file.c_str(), 0, static_cast<DWORD>(info.size()), info.data()));
    const auto value = [&](const wchar_t* name) {
        void* found = nullptr;
        UINT length = 0;
        const std::wstring path = std::wstring(L"\\StringFileInfo\\080404B0\\") + name;
        if (!VerQueryValueW(info.data(), path.c_str(), &found, &length) || length == 0) return std::wstring{};
        return std::wstring(static_cast<const wchar_t*>(found));
    };
    EXPECT_EQ(value(L"ProductName"), L"晴窗拾句");
    EXPECT_EQ(value(L"FileVersion"), QC_PROJECT_VERSION_WIDE);
    EXPECT_EQ(value(L"ProductVersion"), QC_PROJECT_VERSION_WIDE);
    EXPECT_NE(value(L"FileDescription").find(L"晴窗拾句"), std::wstring::npos);
    EXPECT_EQ(value(L"LegalCopyright").rfind(L"Copyright (c) ", 0), 0u) << "no copyright";

    void* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", &fixed, &length));
    const auto& numbers = *static_cast<const VS_FIXEDFILEINFO*>(fixed);
    EXPECT_EQ(numbers.dwFileVersionMS, MAKELONG(QC_PROJECT_VERSION_MINOR, QC_PROJECT_VERSION_MAJOR));
    EXPECT_EQ(numbers.dwFileType, static_cast<DWORD>(VFT_APP));
}

// They bring about ten more DLLs, which would all load before the window can
// be made; the network worker loads the network's, and the first question of
// a screen reader (or the first link) those of COM and MSAA.
TEST(ProgramResources, NeitherTheNetworksNorCOMsLibrariesAreLoadedBeforeTheProgramStarts) {
    const std::vector<std::string> imported = importedDlls();
    ASSERT_EQ(std::count(imported.begin(), imported.end(), "kernel32.dll"), 1) << "the import table was not read";
    for (const char* dll : {"winhttp.dll", "iphlpapi.dll", "ole32.dll", "oleaut32.dll", "oleacc.dll"}) {
        EXPECT_EQ(std::count(imported.begin(), imported.end(), dll), 0) << dll << " is in the import table";
    }
}

}  // namespace
