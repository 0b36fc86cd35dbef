/*
 * Cycles tips through the tip line on each main-timer tick and pauses while another part's message
 * is shown.
 */
#include "app/tiprotation.h"

#include "controls/unilabel.h"
#include "localisation/interfacetexts.h"

namespace Dravik::Gui {

void TipRotation::tick(UniLabel &line, const Localisation::InterfaceTexts &texts)
{
    if (m_tick < 0)
        m_foreign = true;
    if (m_tick == 0 && m_foreign) {
        m_foreign = false;
        QFont f(QStringLiteral("tahoma"));
        f.setPointSize(8);
        line.setFont(f);
    }
    if (m_tick == 0 && !m_foreign) {
        line.setText(texts.tip(m_next));
        m_next = (m_next + 1) % Localisation::TipCount;
    }
    // The counter runs from 0 to 12. At 0 after a foreign message, the font is reset and a new tip
    // is set in the same tick.
    if (++m_tick > 12)
        m_tick = 0;
}

} // namespace Dravik::Gui
