// After a refusal the window keeps what the frame before left in the header
// box, the MDH byte and (after a text that is no dump) the table; kept, it
// is greyed under a caption that names that frame, until a frame is accepted.

#include "WindowFixture.h"

#include <QPalette>

namespace {

// Another meter than the sample's: ID 87654321.
const Bytes OtherMeter = LongFrameWith({0x01, 0xFD, 0x17, 0x05, 0x1F},
                                       {0x21, 0x43, 0x65, 0x87, 0x2D, 0x2C, 0x07, 0x07, 0x11, 0x00, 0x00, 0x00});

class StaleResultsTest : public WindowTest {
protected:
    QLabel& lblStale() { return Child<QLabel>("lblStale"); }
    static QColor TextColour(QWidget& control) {
        control.ensurePolished();
        return control.palette().color(QPalette::Text);
    }
};

TEST_F(StaleResultsTest, KeptResultsAreGreyedAndNamedAsThePreviousFramesUntilAFrameIsAccepted) {
    Analyse(OtherMeter);
    ASSERT_TRUE(notices.empty());
    const QString header = mmo3().toPlainText();
    const QColor current = TextColour(mmo3());
    EXPECT_FALSE(lblStale().isVisible());

    QString badChecksum = Sample();
    badChecksum.replace(QStringLiteral("71 16"), QStringLiteral("70 16"));
    Analyse(badChecksum);
    EXPECT_EQ(mmo3().toPlainText(), header);
    EXPECT_TRUE(lblStale().isVisible());
    EXPECT_TRUE(lblStale().text().contains(u"предыдущего кадра (ID 87654321")) << lblStale().text().toStdString();
    EXPECT_NE(TextColour(mmo3()), current);
    EXPECT_NE(TextColour(lbl2()), TextColour(Child<QLabel>("lbl1")));
    EXPECT_EQ(TextColour(lv1()), current); // emptied, not kept

    Analyse(OtherMeter);
    Analyse(QStringLiteral("68 G1 73"));
    EXPECT_EQ(rows(), 1);
    EXPECT_NE(TextColour(lv1()), current);
    EXPECT_TRUE(lblStale().isVisible());

    Analyse(Sample());
    EXPECT_FALSE(lblStale().isVisible());
    for (QWidget* control : std::initializer_list<QWidget*>{&mmo3(), &lv1()}) EXPECT_EQ(TextColour(*control), current);
}

TEST_F(StaleResultsTest, NothingIsMarkedBeforeTheFirstAcceptedFrame) {
    Analyse(QStringLiteral("68 G1 73"));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_FALSE(lblStale().isVisible());
}

} // namespace
