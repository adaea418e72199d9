/*
 * Raises mouse events on the advert label and checks, through the log the fixture's runtime keeps,
 * what the handlers asked for. The last test runs the start sequence first, so that caption and
 * link come from the prepared HTTP answers.
 */
#include <string>
#include <vector>

#include "tests/unit/widget_fixture.h"

namespace qc::test {
namespace {

using Log = std::vector<std::string>;

class AdvertTest : public WidgetTest {
protected:
    void moveOverLabel() { raise(unitNamed(unit::广告标签), Event::MouseMoved); }
    void pressLabel() { raise(unitNamed(unit::广告标签), Event::LeftDown); }
};

TEST_F(AdvertTest, PassingOverTheLabelUnderlinesItForGood) {
    moveOverLabel();
    moveOverLabel();
    // Two entries for two moves: the handler underlines again without asking whether it already
    // did.
    EXPECT_EQ(runtime.log, (Log{"underline 广告标签", "underline 广告标签"}));
    EXPECT_TRUE(runtime.unit(unit::广告标签).underline);
}

TEST_F(AdvertTest, APressOpensTheLinkExactlyAsStored) {
    // The blanks around the link must survive, and an empty link is passed on too; judging the
    // address is not the handler's task.
    for (const Text& link : {" http://ad.test/?q=语录 "_gbk, Text()}) {
        SCOPED_TRACE("广告网址 holds \"" + fromGbk(link) + "\"");
        runtime.log.clear();
        runtime.setUnitContent(unit::广告网址, link);
        pressLabel();
        EXPECT_EQ(runtime.log, Log{"open " + fromGbk(link)});
        EXPECT_EQ(widget.drag.dragging, 0);
    }
}

TEST_F(AdvertTest, CaptionAndLinkComeFromTheirOwnFiles) {
    runtime.httpAnswers[serverUrl + "yulu/tuijian/1.txt"] = ByteSet{"好书推荐"_gbk};
    runtime.httpAnswers[serverUrl + "yulu/tuijian/2.txt"] = ByteSet{"http://ad.test/"};
    start();
    // Drops what start() logged, so that only the press is compared.
    runtime.log.clear();
    pressLabel();
    EXPECT_EQ(runtime.unit(unit::广告标签).caption, "好书推荐"_gbk);
    EXPECT_EQ(runtime.log, Log{"open http://ad.test/"});
}

}  // namespace
}  // namespace qc::test
