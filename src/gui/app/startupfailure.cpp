/*
 * Builds the start-up failure prompt from the status code and message, the step name and the
 * system error text. It asks through the supplied box, or through a QMessageBox that defaults to
 * Cancel, and returns true only for Retry.
 */
#include "app/startupfailure.h"

#include "system/syserror.h"

#include <QMessageBox>

namespace Dravik::Gui {

namespace {

constexpr int kRetry = 4;
constexpr int kCancel = 2;

} // namespace

bool retryAfterStartupFailure(
    const Status &failure, const QString &name, const QString &title, const StartupFailureBox &box)
{
    const QString prompt = QStringLiteral("Error # %1 while starting: %2 (%3)\n%4")
                               .arg(int(failure.errorCode()))
                               .arg(failure.errorMessage(), name, System::sysErrorText(0));
    if (box)
        return box(prompt, title) == kRetry;
    QMessageBox question(QMessageBox::Critical, title, prompt, QMessageBox::Retry | QMessageBox::Cancel);
    question.setDefaultButton(QMessageBox::Cancel);
    // The message box's answer is mapped onto the same 4/2 codes that the supplied box returns.
    return (question.exec() == QMessageBox::Retry ? kRetry : kCancel) == kRetry;
}

} // namespace Dravik::Gui
