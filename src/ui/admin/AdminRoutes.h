#pragma once

class QWidget;

// The screens the admin shell opens. Each screen family that is still being
// built elsewhere gets a stand-in here until it lands.
QWidget *makeMenuScreen();      // drawer entry "Menu": the settings menu
QWidget *makeNewReportScreen(); // top bar "Yeni uyğunsuzluq": the new report form
QWidget *makeLoginScreen();     // logout: a fresh sign-in screen
QWidget *makeAnalysisScreen();  // drawer entry "Təhlil": the office's charts
