#pragma once

#include "engine/translationmemory.h"
#include "util/result.h"

#include <QDialog>

class QLabel;
class QTableWidget;

namespace Dravik::Zelmar {

// Shows the translation totals of the translation memory, one row per
// engine and language pair, with a sum line.
class StatisticsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit StatisticsDialog(
        const Result<QList<TranslationStatistics>> &statistics, QWidget *parent = nullptr);

    QTableWidget *table() const { return m_table; }
    QString summary() const;

private:
    QTableWidget *m_table = nullptr;
    QLabel *m_summary = nullptr;
};

} // namespace Dravik::Zelmar
