#pragma once
// Included first into every core source file. The core library is pure logic
// on Qt Core: after the Qt Core headers that mention GUI classes by name, the
// names are poisoned, so a widget or GUI include in core code does not compile.
#include <QtCore/qcoreapplication.h>
#include <QtCore/qcoreevent.h>
#include <QtCore/qglobal.h>
#include <QtCore/qmetatype.h>
#include <QtCore/qobject.h>
#include <QtCore/qvariant.h>

#pragma GCC poison QWidget QApplication QGuiApplication QPixmap QImage QMainWindow QDialog QMessageBox
