#pragma once
// «Справка»: a short help on the dump formats the window reads (F1), and
// «О программе» with the version, the licence and the standards followed.
// Both come up beside the window, which stays usable.

class QMenuBar;
class QWidget;

void AddHelpMenu(QMenuBar* menuBar, QWidget* window);
