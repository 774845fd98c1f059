/*
 * Checks which stretches of the dump text light up when the user selects records or fields, or
 * points at the header box or the MDH label. Each test analyses a dump first, since the light
 * depends on the byte ranges of the last analysis, then changes a selection and reads the editor's
 * extra selections back as positions or as text. The last part builds random frames with a known
 * list of records and requires the lit tokens of each row to read back as exactly that record's
 * bytes.
 */
#include "WindowFixture.h"

#include <QEnterEvent>
#include <QItemSelectionModel>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextEdit>

#include <random>
#include <set>
#include <utility>

namespace {

// A highlighted stretch of mmo2's text: start and end positions.
using Stretch = std::pair<int, int>;

class HighlightTest : public WindowTest {
protected:
    // The set orders the stretches by start position and merges equal ones, so the order in which
    // the window adds them does not matter.
    std::set<Stretch> Highlighted() {
        std::set<Stretch> stretches;
        for (const QTextEdit::ExtraSelection& selection : mmo2().extraSelections())
            stretches.insert({selection.cursor.selectionStart(), selection.cursor.selectionEnd()});
        return stretches;
    }
    QStringList HighlightedTexts() {
        QStringList texts;
        for (const auto& [start, end] : Highlighted()) texts.append(mmo2().toPlainText().mid(start, end - start));
        return texts;
    }
    // Rows count from 1, as in the N column. The old selection is cleared first, then each row is
    // added to the new one.
    void SelectRows(std::initializer_list<int> oneBased) {
        lv1().clearSelection();
        for (int row : oneBased)
            lv1().selectionModel()->select(lv1().model()->index(row - 1, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Where a piece of the sample stands, found by its text.
    static Stretch InSample(const QString& piece, qsizetype from = 0) {
        // Takes the first match at or after from, so a piece that occurs more than once needs a
        // starting point. EXPECT is used because ASSERT cannot stand in a function that returns a
        // value.
        const auto start = static_cast<int>(Sample().indexOf(piece, from));
        EXPECT_GE(start, 0) << piece.toStdString();
        return {start, start + static_cast<int>(piece.size())};
    }
};

} // namespace

TEST_F(HighlightTest, SelectedRecordLightsUpTheTokensItWasReadFrom) {
    Analyse(Sample());
    SelectRows({12});
    EXPECT_EQ(Highlighted(), std::set<Stretch>{InSample("03 FD 17 01 41 00")});
    // The light is laid over the text; the text itself must stay as it was pasted.
    EXPECT_EQ(mmo2().toPlainText(), Sample());
}

TEST_F(HighlightTest, SeveralSelectedRecordsLightUpTogetherAndNothingElse) {
    Analyse(Sample());
    SelectRows({1, 16});
    // The last two of record 16's eight bytes open the third line. 00 00 occurs earlier in the
    // sample as well, so the search has to start at that line.
    const qsizetype thirdLine = Sample().lastIndexOf(u'\n') + 1;
    // Record 16 runs over a line break: the break itself is not lit.
    EXPECT_EQ(Highlighted(), (std::set<Stretch>{InSample("04 FB 0C 00 00 00 00"), InSample("84 80 40 14 00 00"),
                                                 InSample("00 00", thirdLine)}));
    EXPECT_EQ(InSample("00 00", thirdLine).first, thirdLine);
}

TEST_F(HighlightTest, NeighbouringRecordsTakeTwoShades) {
    Analyse(Sample());
    // Collects the distinct background colours, so the size of the set is the number of shades in
    // use.
    const auto shades = [this] {
        std::set<QRgb> colours;
        for (const QTextEdit::ExtraSelection& selection : mmo2().extraSelections())
            colours.insert(selection.format.background().color().rgb());
        return colours;
    };
    SelectRows({16}); // over a line break: two stretches, one shade
    EXPECT_EQ(shades().size(), 1u);
    // Goes through all 15 neighbouring pairs, from 1 and 2 to 15 and 16; with one shade for both,
    // the border between two records could not be seen.
    for (int row = 1; row < 16; ++row) {
        SCOPED_TRACE(row);
        SelectRows({row, row + 1});
        EXPECT_EQ(shades().size(), 2u);
    }
}

TEST_F(HighlightTest, ClearingTheSelectionClearsTheLight) {
    Analyse(Sample());
    SelectRows({3});
    ASSERT_FALSE(Highlighted().empty());
    lv1().clearSelection();
    EXPECT_TRUE(Highlighted().empty());
}

TEST_F(HighlightTest, FirstSelectedRecordIsBroughtIntoView) {
    Analyse(Sample());
    // Row 16 is selected before row 12, yet the cursor must go to row 12: first means the place in
    // the table, not the order of selecting.
    SelectRows({16, 12});
    EXPECT_EQ(mmo2().textCursor().position(), InSample("03 FD 17 01 41 00").first);
}

TEST_F(HighlightTest, EditingTheDumpDropsTheLightUntilTheNextAnalysis) {
    Analyse(Sample());
    SelectRows({12});
    ASSERT_FALSE(Highlighted().empty());
    mmo2().moveCursor(QTextCursor::Start);
    // Three characters at the start shift every token, so the ranges of the old analysis no longer
    // fit the text. Selecting a row of the old table must light nothing either.
    QTest::keyClicks(&mmo2(), "68 ");
    EXPECT_TRUE(Highlighted().empty());
    SelectRows({1});
    EXPECT_TRUE(Highlighted().empty());

    QTest::mouseClick(&btn1(), Qt::LeftButton); // 68 68 … is no frame: nothing to light
    SelectRows({1});
    EXPECT_TRUE(Highlighted().empty());
    Analyse(Sample());
    SelectRows({1});
    EXPECT_EQ(Highlighted(), std::set<Stretch>{InSample("04 FB 0C 00 00 00 00")});
}

TEST_F(HighlightTest, PointingAtTheHeaderBoxOrTheMdhLabelLightsTheirBytes) {
    struct Case {
        const char* control;
        QString dump;
        QStringList lit;
    };
    const QString withMdh = QStringLiteral("68 13 13 68 08 FD 72 17 43 26 09 D4 4E 01 04 04 00 00 00\n"
                                           "01 13 05 1F 63 16");
    // Differs from the dump above in the leftover byte and so in the checksum, 63 − 1F = 44. A
    // zero byte that is there must light up, unlike a missing one.
    const QString withZeroMdh = QStringLiteral("68 13 13 68 08 FD 72 17 43 26 09 D4 4E 01 04 04 00 00 00\n"
                                               "01 13 05 00 44 16");
    const Case cases[] = {
        {"mmo3", Sample(), {"17 43 26 09 D4 4E 01 04 04 00 00 00"}},
        {"lbl2", withMdh, {"1F"}},
        {"lbl2", withZeroMdh, {"00"}},
        {"lbl2", Sample(), {}}, // no byte left over
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        Analyse(c.dump);
        ASSERT_TRUE(notices.empty());
        QWidget& control = Child<QWidget>(c.control);
        // Enter and leave are sent straight to the control, so the test does not depend on where
        // the real pointer is. sendEvent handles them at once and does not take ownership, so they
        // can live on the stack.
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(&control, &enter);
        EXPECT_EQ(HighlightedTexts(), c.lit);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&control, &leave);
        EXPECT_TRUE(Highlighted().empty());
    }
}

TEST_F(HighlightTest, NumberCellTellsWhereTheRecordLies) {
    Analyse(Sample());
    const auto tip = [this](int row) { return lv1().model()->index(row - 1, 0).data(Qt::ToolTipRole).toString(); };
    EXPECT_EQ(tip(1), "смещения 19–25 (от 0) из 121");
    // The same six bytes that selecting row 12 lights: offsets 82 to 82 + 6 − 1.
    EXPECT_EQ(tip(12), "смещения 82–87 (от 0) из 121");
    EXPECT_EQ(tip(16), "смещения 111–118 (от 0) из 121");
}

namespace {

// A record of random valid parts: DIF with up to two DIFE, a VIF that may
// carry a plain-text unit and VIFE, and data of the length the DIF asks for.
// Time points are left out: their date decoding takes no byte strings.
Bytes RandomRecord(std::mt19937& random) {
    // Gives 0 to below − 1; below must be above zero, as it divides.
    const auto pick = [&random](int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); };
    constexpr int DataFields[] = {0x0, 0x1, 0x2, 0x3, 0x4, 0x5, 0x6, 0x7, 0x9, 0xA, 0xB, 0xC, 0xD, 0xE};
    // Indexed by the data field itself, not by its place in DataFields. Entry 8 only fills the
    // gap, since 8 is never picked, and −1 for D means that the data bring their own length byte.
    constexpr int Lengths[] = {0, 1, 2, 3, 4, 4, 6, 8, 0, 1, 2, 3, 4, -1, 6};
    const int dataField = DataFields[pick(14)];

    Bytes record;
    const int difes = pick(3);
    // Data field in bits 0 to 3, function in 4 and 5, the lowest storage bit in 6, and bit 7 when
    // a DIFE follows. Field 4 with function 3 and a DIFE gives 04 + 30 + 80 = B4.
    record.push_back(static_cast<std::uint8_t>(dataField | pick(4) << 4 | pick(2) << 6 | (difes ? 0x80 : 0)));
    // Each DIFE but the last has bit 7 set, which tells the decoder to read another; the VIFE
    // below follow the same rule.
    for (int k = 0; k < difes; ++k)
        record.push_back(static_cast<std::uint8_t>(pick(0x80) | (k + 1 < difes ? 0x80 : 0)));

    int vif = pick(5) == 0 ? 0x7C : pick(0x80);
    // The mask takes in 6C and 6D, the two time point codes. It has to run before bit 7 is added,
    // as it would not match afterwards.
    if ((vif & 0x7E) == 0x6C) vif = 0x13;
    const int vifes = pick(3);
    if (vifes) vif |= 0x80;
    record.push_back(static_cast<std::uint8_t>(vif));
    // The unit text, a count byte and up to four characters, comes between the VIF and its VIFE;
    // in another order the decoder would read the text as VIFE.
    if ((vif & 0x7F) == 0x7C) {
        const int count = pick(5);
        record.push_back(static_cast<std::uint8_t>(count));
        for (int k = 0; k < count; ++k) record.push_back(static_cast<std::uint8_t>(pick(256)));
    }
    for (int k = 0; k < vifes; ++k)
        record.push_back(static_cast<std::uint8_t>(pick(0x80) | (k + 1 < vifes ? 0x80 : 0)));

    int length = Lengths[dataField];
    if (length < 0) {
        length = pick(6);
        record.push_back(static_cast<std::uint8_t>(length));
    }
    for (int k = 0; k < length; ++k) record.push_back(static_cast<std::uint8_t>(pick(256)));
    return record;
}

// The frame as a user might paste it: mixed case, odd blanks, line breaks.
QString RandomDump(const Bytes& frame, std::mt19937& random) {
    static const char* const Separators[] = {" ", " ", " ", "  ", "\n", " \n", "\t"};
    QString dump = random() % 2 ? QStringLiteral(" ") : QString();
    for (std::uint8_t b : frame) {
        QString token = QString::asprintf(random() % 3 ? "%02X" : "%02x", b);
        // A leading zero makes the token three digits long but leaves its value as it was, so 068
        // is still 68.
        if (random() % 10 == 0) token.prepend(u'0');
        dump += token + QString::fromLatin1(Separators[random() % 7]);
    }
    return dump;
}

} // namespace

TEST_F(HighlightTest, LitTokensReadBackAsTheRecordsBytes) {
    // The fixed seed makes a failing frame come up again in the next run of the same build.
    std::mt19937 random(20191129);
    for (int frameNumber = 0; frameNumber < 150; ++frameNumber) {
        std::vector<Bytes> records;
        Bytes data;
        for (int wanted = 1 + static_cast<int>(random() % 12); wanted > 0; --wanted) {
            Bytes record = RandomRecord(random);
            // 200 data bytes and the 15 bytes of control, address, CI and fixed header make 215,
            // which fits the one-byte length field. A record is at most 19 bytes long, so the
            // first one gets in and no frame is empty.
            if (data.size() + record.size() > 200) break;
            data.insert(data.end(), record.begin(), record.end());
            records.push_back(std::move(record));
        }
        const QString dump = RandomDump(LongFrameWith(data), random);
        SCOPED_TRACE(dump.toStdString());
        Analyse(dump);
        // The text after << is evaluated only on failure, so front() is not called on an empty
        // list.
        ASSERT_TRUE(notices.empty()) << notices.front().notice.text.toStdString();
        ASSERT_EQ(rows(), static_cast<int>(records.size()));

        for (int r = 0; r < rows(); ++r) {
            SelectRows({r + 1});
            // The stretches come in text order, so the tokens read back in the order of the frame,
            // also where a record runs over a line break. Blanks inside a stretch are split away.
            Bytes lit;
            for (const QString& text : HighlightedTexts())
                for (const QString& token : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                    lit.push_back(static_cast<std::uint8_t>(token.toUInt(nullptr, 16)));
            EXPECT_EQ(lit, records[static_cast<std::size_t>(r)]) << "record " << r + 1;
        }
    }
}

// A selection in the hidden tab cannot be seen, nor told apart from the
// shown tab's in the dump: only the shown tab's lights its bytes.
TEST_F(HighlightTest, EachTabLightsOnlyItsOwnSelection) {
    Analyse(Sample());
    auto& tabs = Child<QTabWidget>("tabs");
    auto& fields = Child<QTableView>("fieldView");
    SelectRows({12});
    const int idRow = 7;
    // Makes sure that row 7 is still the ID field, so that a changed field list fails here and not
    // in the colours below.
    ASSERT_EQ(fields.model()->index(idRow, 2).data().toString(), "ID");
    fields.selectionModel()->select(fields.model()->index(idRow, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The field is selected now, but its tab is hidden, so record 12 keeps the light. Switching
    // tabs alone must then move it, with no change of selection.
    EXPECT_EQ(HighlightedTexts(), QStringList{"03 FD 17 01 41 00"});
    tabs.setCurrentWidget(&fields);
    EXPECT_EQ(HighlightedTexts(), QStringList{"17 43 26 09"});
    tabs.setCurrentWidget(&lv1());
    EXPECT_EQ(HighlightedTexts(), QStringList{"03 FD 17 01 41 00"});
}
