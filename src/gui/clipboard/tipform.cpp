#include "clipboard/tipform.h"

#include "engine/zelmartranslator.h"

namespace Dravik::Gui {

TipForm::TipForm(const QString &appFolder, const QString &title, QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmTip"));
    m_component = new Zelmar::ZelmarTranslator(this);
    m_component->InitTranslator(appFolder, title);
}

TipForm::~TipForm() = default;

} // namespace Dravik::Gui
