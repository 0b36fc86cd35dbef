#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace Dravik::Zelmar {

class TranslationOptions;

// Chooses the translation engine and, for the server engines, the server's
// address and the LibreTranslate API key (kept in the desktop keyring); and
// the engines folder jobs share out their files to: local chains and servers.
class TranslationSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TranslationSettingsDialog(TranslationOptions &options, QWidget *parent = nullptr);

    QComboBox *engineBox() const { return m_engine; }
    QLineEdit *apyUrlEdit() const { return m_apyUrl; }
    QLineEdit *libreUrlEdit() const { return m_libreUrl; }
    QLineEdit *apiKeyEdit() const { return m_apiKey; }
    // Folder jobs: the number of local chains (0: one per core) and the servers, one a line.
    QSpinBox *chainsBox() const { return m_chains; }
    QPlainTextEdit *serversEdit() const { return m_servers; }
    // The problem shown under the fields ("" when none).
    QString problem() const;

    // Checks and stores the choice; false (with the problem shown) when an
    // address is not usable or the settings could not be written.
    bool apply();

public slots:
    void accept() override;

private:
    void updateFields();
    void showProblem(const QString &text);

    TranslationOptions &m_options;
    QComboBox *m_engine = nullptr;
    QLineEdit *m_apyUrl = nullptr;
    QLineEdit *m_libreUrl = nullptr;
    QLineEdit *m_apiKey = nullptr;
    QSpinBox *m_chains = nullptr;
    QPlainTextEdit *m_servers = nullptr;
    QLabel *m_problem = nullptr;
};

} // namespace Dravik::Zelmar
