/*
 * Checks, with the C library switched to a German locale, that numbers the plot model formats,
 * parses, shows as scale entries or writes as grid labels always use a point as the decimal mark.
 * The fixture sets LC_ALL before each test and restores the saved locale name afterwards, so later
 * tests in the same process are not left in the German locale.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <sstream>
#include <string>
#include <vector>

#include "model/number_format.h"
#include "model/parse_number.h"
#include "model/plot_model.h"

namespace vantrel {
namespace {

// Qt's application object takes the C library's locale from the environment; a German desktop
// writes "0,5" through printf. Numbers the plotter shows, prints or reads must not follow it.
class GermanLocale : public ::testing::Test {
  protected:
    void SetUp() override {
        // Passing nullptr only queries the current locale name. The name is copied into a string
        // because a later setlocale call may overwrite the buffer it points to.
        previous_ = std::setlocale(LC_ALL, nullptr);
        // ASSERT inside SetUp stops the test when the locale is missing. Without it the tests
        // would run under the default locale, where a comma could never appear and every check
        // would pass for the wrong reason.
        ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
            << "the de_DE.UTF-8 locale is not generated (scripts/ensure-packages makes it)";
    }
    void TearDown() override { std::setlocale(LC_ALL, previous_.c_str()); }

  private:
    std::string previous_;
};

TEST_F(GermanLocale, FormatsWithAPoint) {
    EXPECT_EQ(format_general(0.5, 6), "0.5");
    EXPECT_EQ(format_general(-1.25, 4), "-1.25");
    // The expected texts follow the %g rules: with 4 significant digits, 12345 has exponent 4,
    // which is not below the precision, so the exponent form is used.
    EXPECT_EQ(format_general(12345, 4), "1.234e+04");
    EXPECT_EQ(format_general(1e-05, 6), "1e-05");
    EXPECT_EQ(format_shortest(0.5), "0.5");
    EXPECT_EQ(format_shortest(1.5e300), "1.5e+300");
    EXPECT_EQ(format_shortest(-2.5e-7), "-2.5e-07");
}

TEST_F(GermanLocale, ReadsAPointAndNoComma) {
    EXPECT_EQ(parse_decimal("0.5"), 0.5);
    EXPECT_EQ(parse_decimal("-1.25e3"), -1250);
    // The German decimal mark must be refused outright, not read as 0 or as 0.5.
    EXPECT_EQ(parse_decimal("0,5"), std::nullopt);
    EXPECT_EQ(parse_integer("1000"), 1000);
}

TEST_F(GermanLocale, ScaleEntryAndSavedScalesReadBack) {
    PlotModel model(790, 400);
    std::ostringstream out;
    model.tick("a: 1\nb: 2", out);
    out.str("");
    // Rescale takes one text per series in table order. Each accepted scale prints the saved map,
    // so two entries give two lines, and b's whole scale shows as 1.0.
    model.rescale({"0.5", "1"}, out);
    EXPECT_EQ(out.str(), "saved scales: {'a': 0.5}\nsaved scales: {'a': 0.5, 'b': 1.0}\n");
    // Dropping a and sending it again puts it after b, so index 1 is now a, and its saved scale
    // 0.5 shows again.
    model.tick("b: 2", out);
    model.tick("a: 1\nb: 2", out);
    ASSERT_EQ(model.table().labels(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(model.scale_text(1), "0.5");
    out.str("");
    // What the entry shows, given back unchanged, must be read again.
    model.rescale({model.scale_text(0), model.scale_text(1)}, out);
    // Reading the shown texts back changes nothing, so both lines repeat the same map.
    EXPECT_EQ(out.str(),
              "saved scales: {'a': 0.5, 'b': 1.0}\nsaved scales: {'a': 0.5, 'b': 1.0}\n");
}

TEST_F(GermanLocale, GridLabelsHaveAPoint) {
    PlotModel model(790, 400);
    std::ostringstream out;
    // Three samples between 0.1 and 0.7 keep the range narrow, so some grid step is expected to be
    // fractional and its label must carry a decimal mark.
    for (const char* message : {"a: 0.1", "a: 0.7", "a: 0.4"}) {
        model.tick(message, out);
    }
    model.draw(false, out);
    std::vector<std::string> labels;
    for (const ItemId id : model.temp_tags()) {
        if (model.items()[id].kind == CanvasItem::Kind::text) {
            labels.push_back(model.items()[id].text);
        }
    }
    ASSERT_FALSE(labels.empty());
    // This guards against a pass in which every label is whole and no decimal mark was ever
    // written.
    bool fractional = false;
    for (const std::string& label : labels) {
        EXPECT_EQ(label.find(','), std::string::npos) << label;
        fractional = fractional || label.find('.') != std::string::npos;
    }
    EXPECT_TRUE(fractional) << "no fractional grid label to show the decimal point";
}

}  // namespace
}  // namespace vantrel
