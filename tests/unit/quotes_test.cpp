/*
 * Clicks the next button and follows the whole chain through the fake's log: repeated picks from
 * the list in 语录编号, then a fetch of the file named by the last pick, its display in 编辑框1 and a
 * check of the network. Each pick seeds, clears 随机数, draws a piece by its 1-based position, stores
 * it and lets waiting events run. That last step allows other handlers to run inside a click, so
 * several tests use runtime.post to slip in a second click, a new list or a close. Draws and
 * answers are scripted before the click that consumes them.
 */
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/unit/widget_fixture.h"

namespace qc::test {
namespace {

using namespace std::string_literals;
using Log = std::vector<std::string>;

// The number of picks in a click when a test leaves 编辑框2 as the form sets it.
constexpr int formDrawCount = 44;

class QuotesTest : public WidgetTest {
protected:
    void setList(const Text& list) { runtime.setUnitContent(unit::语录编号, list); }
    void clickNext() { click(unit::图形按钮1); }
    // Appends to the script, so successive calls queue up in the order in which the draws will be
    // made, nested clicks included.
    void scriptDraws(int value, int count = formDrawCount) {
        runtime.scriptedRandom.insert(runtime.scriptedRandom.end(), static_cast<std::size_t>(count), value);
    }
    std::size_t countOf(std::string_view prefix) const { return logOf(prefix).size(); }
    const Text& contentOf(UnitName name) { return runtime.unit(name).content; }
};

// Draw 2 of "12,7,31" stores 7 and draw 3 stores 31. The number 7 is overwritten without being
// fetched, since the address is built once, after the last pick.
TEST_F(QuotesTest, ClickPicksThenFetchesShowsAndChecksTheNetwork) {
    runtime.setUnitContent(unit::编辑框2, "2");
    setList("12,7,31");
    runtime.scriptedRandom = {2, 3};
    runtime.httpAnswers[quotePrefix + "31.txt"] = ByteSet{"春眠不觉晓"_gbk};
    clickNext();
    EXPECT_EQ(runtime.log, (Log{
                               "seed",
                               "set 随机数 = ",
                               "random 1..3 = 2",
                               "set 随机数 = 7",
                               "events",
                               "seed",
                               "set 随机数 = ",
                               "random 1..3 = 3",
                               "set 随机数 = 31",
                               "events",
                               "focus 图形按钮1",
                               "set 总地址 = http://quotes.test/yulu/c/31.txt",
                               "http http://quotes.test/yulu/c/31.txt",
                               "set 编辑框1 = 春眠不觉晓",
                               "online",
                           }));
}

// The piece goes into the address byte for byte, with spaces and line breaks kept. In "3,,5" draw
// 2 is the empty piece, so the address ends in "/.txt"; "12," has one piece because a trailing
// comma adds none; and the full-width comma does not separate, which leaves "3，5" whole.
TEST_F(QuotesTest, TheLastPickNamesTheQuotationFile) {
    struct Case {
        Text list;
        int pieces;
        int drawn;
        Text number;
    };
    const Case cases[] = {
        {"12,7,31", 3, 3, "31"},
        {"12", 1, 1, "12"},
        {"12,", 1, 1, "12"},
        {"3,,5", 3, 2, ""},
        {"3, 5", 2, 2, " 5"},
        {"3，5"_gbk, 1, 1, "3，5"_gbk},
        {"7\r\n,8", 2, 1, "7\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("list \"" + fromGbk(c.list) + "\"");
        runtime.log.clear();
        runtime.requestedUrls.clear();
        setList(c.list);
        scriptDraws(c.drawn);
        clickNext();
        const std::string draw =
            "random 1.." + std::to_string(c.pieces) + " = " + std::to_string(c.drawn);
        EXPECT_EQ(logOf("random"), Log(formDrawCount, draw));
        EXPECT_EQ(countOf("seed"), std::size_t{formDrawCount});
        EXPECT_EQ(contentOf(unit::随机数), c.number);
        const Text address = quotePrefix + c.number + ".txt";
        EXPECT_EQ(contentOf(unit::总地址), address);
        EXPECT_EQ(runtime.requestedUrls, std::vector<Text>{address});
    }
}

TEST_F(QuotesTest, DrawsComeFromEveryPieceIncludingTheLast) {
    setList("12,7,31");
    clickNext();
    std::set<std::string> drawn;
    for (const std::string& entry : logOf("set 随机数 = ")) {
        // Every pick first logs an empty value when it clears the unit; those entries are not
        // draws.
        if (entry != "set 随机数 = ") {
            drawn.insert(entry.substr(std::string("set 随机数 = ").size()));
        }
    }
    // 44 fair draws miss one of three pieces with a chance of about 1 in 10^7.
    EXPECT_EQ(drawn, (std::set<std::string>{"12", "7", "31"}));
}

// Text that is not a number counts as 0, and a zero or negative count skips the picks. 随机数 is then
// not even cleared, so the 9 left in it names the file.
TEST_F(QuotesTest, NoPickRunsWithoutAPositiveDrawCount) {
    for (const char* count : {"0", "abc", "-5", ""}) {
        SCOPED_TRACE(std::string("编辑框2 holds \"") + count + "\"");
        runtime.log.clear();
        runtime.setUnitContent(unit::编辑框2, count);
        setList("12,7,31");
        runtime.setUnitContent(unit::随机数, "9");
        clickNext();
        EXPECT_EQ(countOf("seed"), 0U);
        EXPECT_EQ(contentOf(unit::总地址), quotePrefix + "9.txt");
    }
}

// The picks still run and each clears the number, but with no pieces there is no range to draw
// from. The old 9 is lost and the request goes out for a file with an empty name; its body is
// empty, and so is the text shown.
TEST_F(QuotesTest, AnEmptyListLeavesTheNumberEmpty) {
    runtime.setUnitContent(unit::随机数, "9");
    clickNext();
    EXPECT_EQ(countOf("seed"), std::size_t{formDrawCount});
    EXPECT_EQ(countOf("random"), 0U);
    EXPECT_EQ(contentOf(unit::随机数), "");
    EXPECT_EQ(contentOf(unit::总地址), quotePrefix + ".txt");
    EXPECT_EQ(contentOf(unit::编辑框1), "");
}

// The s suffix in the second row keeps the bytes after the zero in the body; a plain literal would
// end there and the cut would go untested. An error page is shown like any other body, and an
// empty body still clears the old quotation.
TEST_F(QuotesTest, TheBodyReplacesTheShownQuotationUpToAZeroByte) {
    struct Case {
        std::string body;
        Text shown;
    };
    const Case cases[] = {
        {"春眠不觉晓\r\n处处闻啼鸟"_gbk, "春眠不觉晓\r\n处处闻啼鸟"_gbk},
        {"春眠"_gbk + "\0不觉晓"s, "春眠"_gbk},
        {"<html>404 Not Found</html>", "<html>404 Not Found</html>"},
        {"", ""},
    };
    setList("12");
    for (const Case& c : cases) {
        SCOPED_TRACE("12.txt holds \"" + fromGbk(c.body) + "\"");
        runtime.setUnitContent(unit::编辑框1, "旧语录"_gbk);
        runtime.httpAnswers[quotePrefix + "12.txt"] = ByteSet{c.body};
        clickNext();
        EXPECT_EQ(contentOf(unit::编辑框1), c.shown);
    }
}

// The check comes after the read, so the quotation is already replaced by an empty one when the
// message appears. The log holds the request to destroy; a turn of the message loop is run before
// the destruction itself is checked.
TEST_F(QuotesTest, OfflineAfterTheReadSaysSoAndCloses) {
    setList("12");
    runtime.online = false;
    clickNext();
    const Log tail(runtime.log.end() - 4, runtime.log.end());
    EXPECT_EQ(tail, (Log{
                        "set 编辑框1 = ",
                        "online",
                        "messageBox 网络连接中断，请检查网络后重试！ | 晴窗拾句",
                        "destroy",
                    }));
    runtime.runMessageLoopOnce();
    EXPECT_TRUE(runtime.destroyed());
}

// The body has 1048576 bytes and the cap is 65536. The part within the cap is shown, and the read
// does not count as failed.
TEST_F(QuotesTest, AnOversizedQuotationIsCutAtItsCap) {
    setList("7");
    runtime.httpAnswers[quotePrefix + "7.txt"] = ByteSet{std::string(1 << 20, 'a')};
    clickNext();
    EXPECT_EQ(runtime.requestedCaps, std::vector<std::size_t>{64 << 10});
    EXPECT_EQ(contentOf(unit::编辑框1).size(), std::size_t{64 << 10});
}

// The posted click runs in the event step of the first pick. It makes its 44 draws of 2 and
// fetches 7.txt, and then the outer click makes its remaining 43 draws of 3 and fetches 31.txt, so
// the outer click's quotation is the one that stays.
TEST_F(QuotesTest, ASecondClickDuringThePicksRunsWholeBeforeTheFirstGoesOn) {
    setList("12,7,31");
    runtime.httpAnswers[quotePrefix + "7.txt"] = ByteSet{"七"_gbk};
    runtime.httpAnswers[quotePrefix + "31.txt"] = ByteSet{"三十一"_gbk};
    scriptDraws(1, 1);               // the first click's first pick
    scriptDraws(2);                  // all of the second click
    scriptDraws(3, formDrawCount - 1);  // the rest of the first click
    runtime.post([this] { clickNext(); });
    clickNext();
    EXPECT_EQ(runtime.requestedUrls, (std::vector<Text>{quotePrefix + "7.txt", quotePrefix + "31.txt"}));
    EXPECT_EQ(contentOf(unit::编辑框1), "三十一"_gbk);
    EXPECT_EQ(countOf("online"), 2U);
}

// The read counter is never reset, so the second click must learn that the list is unchanged
// without reading its content.
TEST_F(QuotesTest, TheListIsReadAndSplitOnlyWhenItChanged) {
    const auto listReads = [this] { return runtime.unit(unit::语录编号).contentReads; };
    setList("12,7,31");
    clickNext();
    EXPECT_EQ(listReads(), 1) << "once for the 44 picks of a click";
    clickNext();
    EXPECT_EQ(listReads(), 1) << "the split is kept for the next click";
    setList("5");
    clickNext();
    EXPECT_EQ(listReads(), 2);
    EXPECT_EQ(contentOf(unit::随机数), "5") << "a changed list is split anew";
}

// The outer click has 43 picks left when the list is replaced. It must split the new list before
// its next draw, and since all the new pieces begin alike, the check holds whatever is drawn.
TEST_F(QuotesTest, AListChangedDuringThePicksIsSplitAnew) {
    // Long enough to live on the heap, so a piece kept from the old list would dangle.
    setList("1000000001,1000000002,1000000003");
    runtime.post([this] {
        setList("2000000001,2000000002,2000000003");
        clickNext();
    });
    clickNext();
    EXPECT_TRUE(contentOf(unit::随机数).starts_with("200000000"));
}

// Runs a close inside the event step of the first pick and expects nothing in the log after
// "destroy". A click must therefore look whether the window is gone each time the event step
// returns, before it seeds again.
class ClosedDuringPicksTest : public QuotesTest {
protected:
    // The fake throws if the click touches anything after the destruction.
    void expectClickStopsAfterFirstPick(std::function<void()> close) {
        setList("12,7,31");
        scriptDraws(1, 1);
        runtime.post(std::move(close));
        EXPECT_NO_THROW(clickNext());
        EXPECT_EQ(runtime.log, (Log{"seed", "set 随机数 = ", "random 1..3 = 1", "set 随机数 = 12",
                                    "events", "destroy"}));
        EXPECT_TRUE(runtime.destroyed());
    }
};

TEST_F(ClosedDuringPicksTest, ByExitInTheTrayMenu) {
    expectClickStopsAfterFirstPick([this] { select("退出"); });
}

TEST_F(ClosedDuringPicksTest, ByTheCloseButton) {
    expectClickStopsAfterFirstPick([this] { click(unit::关闭); });
}

// The outer click seeds once, then the nested one makes all 44 picks, finds the network gone and
// closes the window. The outer click must end there: a second message box or focus entry would
// mean it had gone on.
TEST_F(QuotesTest, AClickStopsWhenANestedClickFindsTheNetworkGone) {
    setList("12,7,31");
    runtime.online = false;
    runtime.post([this] { clickNext(); });
    EXPECT_NO_THROW(clickNext());
    EXPECT_EQ(countOf("seed"), std::size_t{1 + formDrawCount});
    EXPECT_EQ(countOf("messageBox"), 1U);
    EXPECT_EQ(countOf("focus 图形按钮1"), 1U);
    EXPECT_TRUE(runtime.destroyed());
}

// Resetting the clipboard makes "nothing copied" differ from "an empty text copied". An empty
// quotation is still copied, with its own message, and the trailing space in the second row must
// survive.
TEST_F(QuotesTest, DoubleClickCopiesTheShownQuotation) {
    struct Case {
        Text shown;
        std::string message;
    };
    const Case cases[] = {
        {"", "messageBox 复制语录为空 | 晴窗拾句"},
        {"春眠不觉晓\r\n处处闻啼鸟 "_gbk, "messageBox 复制成功 | 晴窗拾句"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("编辑框1 holds \"" + fromGbk(c.shown) + "\"");
        runtime.log.clear();
        runtime.clipboard.reset();
        runtime.setUnitContent(unit::编辑框1, c.shown);
        raise(unitNamed(unit::编辑框1), Event::DoubleClick);
        EXPECT_EQ(runtime.clipboard, c.shown);
        EXPECT_EQ(runtime.log.back(), c.message);
    }
}

}  // namespace
}  // namespace qc::test
