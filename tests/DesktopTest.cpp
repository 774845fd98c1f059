// What a desktop program is expected to have beside its window's own work:
// Qt's texts in the user's language, «Выход», «Справка», a dump in columns.

#include "QtTranslations.h"
#include "WindowFixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QFontInfo>
#include <QMessageBox>
#include <QTranslator>

namespace {

// Qt's texts come back to English after the test, whatever it found.
void RemoveTranslations() {
    // findChildren returns a list of its own, so deleting translators does not disturb the loop.
    // It finds those that have the application as an ancestor, which the installing code must
    // therefore see to.
    for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

} // namespace

TEST(QtTranslations, QtsOwnTextsComeInTheUsersLanguageAndElseInRussian) {
    struct Case {
        QLocale locale;
        const char* cancel;
    };
    const Case cases[] = {
        {QLocale(QLocale::Russian, QLocale::Russia), "Отмена"},
        {QLocale(QLocale::German, QLocale::Germany), "Abbrechen"},
        {QLocale(QLocale::Zulu, QLocale::SouthAfrica), "Отмена"}, // Qt has no Zulu
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        // True for Zulu as well: falling back to Russian counts as success.
        EXPECT_TRUE(InstallQtTranslations(*qApp, c.locale));
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8(c.cancel));
        // Removed inside the loop, so that one language's texts cannot answer for the next.
        RemoveTranslations();
    }
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
}

TEST_F(WindowTest, CtrlQQuits) {
    // Without this, a window that was never shown would pass the check below.
    ASSERT_TRUE(form.isVisible());
    QTest::keyClick(&form, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(WindowTest, HelpTellsTheVersionTheStandardsAndTheDumpFormats) {
    struct Case {
        const char* action;
        const char* box;
        QStringList says;
    };
    const Case cases[] = {
        {"about", "aboutBox", {"Зорвик " ZORVIK_VERSION, "EN 13757-2", "EN 13757-3", "Лицензия"}},
        {"formatsHelp", "formatsHelpBox", {"0x68, 0x73", "687373", "смещениями от 0", ".explain.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        Child<QAction>(c.action).trigger();
        auto& box = Child<QMessageBox>(c.box);
        EXPECT_TRUE(box.isVisible());
        // A box run modally would hold trigger() until someone closed it; being non-modal, it can
        // be read here and leaves the window usable.
        EXPECT_FALSE(box.isModal());
        for (const QString& words : c.says) EXPECT_TRUE(box.text().contains(words)) << words.toStdString();
        box.close();
    }
}

TEST_F(WindowTest, TheDumpIsWrittenInAFixedWidthFont) {
    // QFontInfo describes the font actually in use, which may differ from the one asked for.
    EXPECT_TRUE(QFontInfo(mmo2().font()).fixedPitch()) << QFontInfo(mmo2().font()).family().toStdString();
    EXPECT_FALSE(QFontInfo(mmo1().font()).fixedPitch());
}
