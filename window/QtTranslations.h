#pragma once
// Qt's own texts (the file dialogs, the text boxes' context menus, the
// buttons of message boxes) in the user's language, from the translations
// Qt ships: beside Qt's libraries, or in "translations" next to the program
// as windeployqt puts them. Where Qt has none for the user's language, the
// texts are Russian, as the window's own.

#include <QLocale>

class QCoreApplication;

// Installs the translation into the application; returns whether one was found.
bool InstallQtTranslations(QCoreApplication& application, const QLocale& locale = QLocale());
