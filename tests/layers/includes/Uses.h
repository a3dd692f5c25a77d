#pragma once
// What the widget-free check is shown: three widget headers in their three spellings, and headers of
// Qt Core and Qt Gui that it lets through (QAction and QShortcut live in Qt Gui too).

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QShortcut>
#include <QString>
#include <QtWidgets/QPushButton>
#include <qlineedit.h>
