#pragma once
// Included first into every core source file: the core library is pure logic
// on Qt Core, so the GUI classes must not appear in it.
#pragma GCC poison QWidget QApplication QGuiApplication QPixmap QMainWindow QDialog QMessageBox
