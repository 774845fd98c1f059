/*
 * Adds a help menu of two commands, both opening a rich-text box through one helper that returns
 * while the box is still open.
 */
#include "HelpMenu.h"

#include "HelpTexts.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

namespace {

namespace text = report::window_text;

// The box deletes itself once closed, or goes with its parent window, so no caller keeps a pointer
// to it.
void ShowBox(QWidget* window, const char* name, const QString& title, const QString& richText) {
    auto* box = new QMessageBox(QMessageBox::Information, title, richText, QMessageBox::Ok, window);
    box->setObjectName(QString::fromLatin1(name));
    box->setTextFormat(Qt::RichText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

} // namespace

void AddHelpMenu(QMenuBar* menuBar, QWidget* window) {
    QMenu* help = menuBar->addMenu(text::HelpMenu);
    QAction* formats = help->addAction(text::FormatsHelpCommand);
    formats->setObjectName(QStringLiteral("formatsHelp"));
    formats->setShortcut(QKeySequence::HelpContents);
    formats->setShortcutContext(Qt::WindowShortcut);
    // On the window as well, so that the shortcut does not hang on the menu alone.
    window->addAction(formats);
    QObject::connect(formats, &QAction::triggered, window,
                     [window] { ShowBox(window, "formatsHelpBox", text::FormatsHelpTitle, text::FormatsHelp); });
    QAction* about = help->addAction(text::AboutCommand);
    about->setObjectName(QStringLiteral("about"));
    QObject::connect(about, &QAction::triggered, window, [window] {
        ShowBox(window, "aboutBox", text::AboutTitle, text::AboutText(QStringLiteral(ZORVIK_VERSION)));
    });
}
