/*
 * Runs the widget's start handler against scripted server answers and checks what it reads, stores
 * and shows. The order is fixed: tray icon, the quotation list, the three small files for the
 * label's text, address and width, the embedded page, and last the network check, which alone
 * decides whether the program stays open. The read bodies are kept in units, where a later click
 * finds the list. Answers must be set before start() is called.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "app/assets/assets.h"
#include "tests/unit/widget_fixture.h"

namespace qc::test {
namespace {

using namespace std::string_literals;
using Log = std::vector<std::string>;

class StartupTest : public WidgetTest {
protected:
    void answer(const std::string& path, const std::string& body) {
        runtime.httpAnswers[serverUrl + path] = ByteSet{body};
    }
};

// The third file is stored as it came, "120.9", and cut to 120 when it becomes the label's width.
// Caption and width are set after all three files have been read.
TEST_F(StartupTest, StepsRunInOrderAndEndOnline) {
    answer("yulu/bh/x.txt", "12,7,31");
    answer("yulu/tuijian/1.txt", "好书推荐"_gbk);
    answer("yulu/tuijian/2.txt", "http://ad.test/?q=书"_gbk);
    answer("yulu/tuijian/3.txt", "120.9");
    start();
    EXPECT_EQ(runtime.log, (Log{
                               "focus 编辑框2",
                               "tray 晴窗拾句",
                               "http http://quotes.test/yulu/bh/x.txt",
                               "set 语录编号 = 12,7,31",
                               "http http://quotes.test/yulu/tuijian/1.txt",
                               "set 广告名称 = 好书推荐",
                               "http http://quotes.test/yulu/tuijian/2.txt",
                               "set 广告网址 = http://ad.test/?q=书",
                               "http http://quotes.test/yulu/tuijian/3.txt",
                               "set 广告字数 = 120.9",
                               "caption 广告标签 = 好书推荐",
                               "width 广告标签 = 120",
                               "html 超文本浏览框1 = http://quotes.test/yulu/bh/index.html",
                               "online",
                           }));
    // The list may be long; the three small files cannot flood the label.
    EXPECT_EQ(runtime.requestedCaps, (std::vector<std::size_t>{16 << 20, 64 << 10, 64 << 10, 64 << 10}));
    ASSERT_TRUE(runtime.trayIcon);
    EXPECT_EQ(runtime.trayIcon->bytes, assets::programIcon());
    // A close request would take effect in this turn of the loop, so the program being still there
    // shows that none was made.
    runtime.runMessageLoopOnce();
    EXPECT_FALSE(runtime.destroyed());
}

// A failed read stores an empty text and does not stop the later steps; the empty width file reads
// as 0. The message comes once, at the end, and the tray icon goes away with the window.
TEST_F(StartupTest, OfflineTriesEveryReadThenSaysSoAndCloses) {
    runtime.online = false;
    start();
    EXPECT_EQ(runtime.log, (Log{
                               "focus 编辑框2",
                               "tray 晴窗拾句",
                               "http http://quotes.test/yulu/bh/x.txt",
                               "set 语录编号 = ",
                               "http http://quotes.test/yulu/tuijian/1.txt",
                               "set 广告名称 = ",
                               "http http://quotes.test/yulu/tuijian/2.txt",
                               "set 广告网址 = ",
                               "http http://quotes.test/yulu/tuijian/3.txt",
                               "set 广告字数 = ",
                               "caption 广告标签 = ",
                               "width 广告标签 = 0",
                               "html 超文本浏览框1 = http://quotes.test/yulu/bh/index.html",
                               "online",
                               "messageBox o(╯□╰)o网络未连接，您不能欣赏到好语录啦，请检查网络后重试！ | "
                               "栖云阁温馨提示",
                               "destroy",
                           }));
    runtime.runMessageLoopOnce();
    EXPECT_TRUE(runtime.destroyed());
    EXPECT_FALSE(runtime.trayIcon);
}

// The name must belong to a unit of the form, because the result of the search is dereferenced
// without comparing it to end().
const UnitDefinition& definitionOf(const Form& form, UnitName name) {
    return *std::find_if(form.units.begin(), form.units.end(), [name](const auto& unit) { return unit.name == name; });
}

TEST_F(StartupTest, LabelWidthIsTheIntegerPartOfTheLeadingNumberUpToTheWindowButtons) {
    const int label = definitionOf(form, unit::广告标签).rect.left;
    // The space from the label's left edge to the nearer of the two window buttons. It is computed
    // from the form, so the test follows a change of layout.
    const int gap = std::min(definitionOf(form, unit::最小化).rect.left, definitionOf(form, unit::关闭).rect.left) - label;
    struct Case {
        Text body;
        int width;
    };
    // The number is cut to an integer and then held between 0 and the gap: -3.7 gives 0, the gap
    // itself passes, and one more is brought back to the gap. Full-width digits count as digits
    // and leading spaces are skipped.
    const Case cases[] = {
        {"120.9", 120}, {"abc", 0}, {"", 0}, {"１２０"_gbk, 120}, {" 42px", 42},
        {"-3.7", 0}, {"-99999", 0}, {std::to_string(gap), gap}, {std::to_string(gap + 1), gap}, {"99999", gap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("3.txt holds \"" + fromGbk(c.body) + "\"");
        answer("yulu/tuijian/3.txt", c.body);
        start();
        EXPECT_EQ(runtime.unit(unit::广告标签).width, c.width);
    }
}

// Neither spaces nor line breaks are trimmed. The s suffix on the first body keeps the bytes after
// the zero, so that there is something to cut off.
TEST_F(StartupTest, BodiesAreStoredAsTheyCameUpToAZeroByte) {
    struct Case {
        std::string body;
        Text stored;
    };
    const Case cases[] = {
        {"12,7\0,31"s, "12,7"},
        {"<html><body>404 Not Found</body></html>", "<html><body>404 Not Found</body></html>"},
        {" 12,7 \r\n", " 12,7 \r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("x.txt holds \"" + c.body + "\"");
        answer("yulu/bh/x.txt", c.body);
        start();
        EXPECT_EQ(runtime.unit(unit::语录编号).content, c.stored);
    }
}

// The page holds no comma and is therefore a single piece, which every draw picks whatever the
// random values are. The whole page ends up as the file name in the address.
TEST_F(StartupTest, AnErrorPageForTheListIsDrawnFromLikeNumbers) {
    const std::string page = "<html>404</html>";
    answer("yulu/bh/x.txt", page);
    start();
    click(unit::图形按钮1);
    EXPECT_EQ(runtime.unit(unit::总地址).content, quotePrefix + page + ".txt");
}

}  // namespace
}  // namespace qc::test
