#pragma once
// The application object: a QApplication whose event dispatch catches every exception that a
// handler lets through and shows it in the error box instead of ending the program.

#include <QApplication>
#include <exception>

class KxApplication : public QApplication {
    Q_OBJECT
public:
    KxApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // The application's exception handler: a modal error box with the message and one OK button.
    static void AppException(const std::exception &e);
    static void AppException(const QString &message);
};
