/*
 * Describes pool members and builds them from command-line text and job settings.
 * parseServerOption turns one server option into an apy or libretranslate member. localChains and
 * defaultChainCount make numbered local apertium chains. jobEngines joins the chains and servers
 * and falls back to a single member named by the configured engine.
 */
#include "engine/pool/poolmember.h"

#include <QThread>
#include <QUrl>

namespace Dravik::Zelmar {

QString PoolMember::label() const
{
    if (kind == QLatin1String("apertium"))
        return QStringLiteral("apertium chain %1").arg(number);
    return kind + QLatin1Char(' ') + url;
}

Result<PoolMember> parseServerOption(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    const QString head = parts.first().trimmed();
    // equals <= 0 covers both a missing '=' (-1) and an empty kind ('=' first).
    const qsizetype equals = head.indexOf(QLatin1Char('='));
    const auto bad = [&](const QString &why) {
        return makeError(Error::InvalidArgument, QStringLiteral("server \"%1\": %2").arg(text, why));
    };
    if (equals <= 0)
        return bad(QStringLiteral("give it as apy=URL or libretranslate=URL"));
    PoolMember member;
    member.kind = head.left(equals).trimmed().toLower();
    member.url = head.mid(equals + 1).trimmed();
    if (member.kind != QLatin1String("apy") && member.kind != QLatin1String("libretranslate"))
        return bad(QStringLiteral("the kind of server is apy or libretranslate, not \"%1\"")
                       .arg(head.left(equals).trimmed()));
    // Strict parsing rejects malformed addresses. The host and scheme checks accept only http or
    // https with a host.
    const QUrl url(member.url, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return bad(QStringLiteral("\"%1\" is not an http or https address").arg(member.url));
    if (!url.userInfo().isEmpty())
        return bad(QStringLiteral("the address may not carry a user name or password"));
    // Example: "apy=URL/,slots=4,timeout=30" gives kind apy, the URL without its trailing slash,
    // slotCount 4 and timeoutMs 30000.
    while (member.url.endsWith(QLatin1Char('/')))
        member.url.chop(1);
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString option = parts.at(i).trimmed();
        const QString key = option.section(QLatin1Char('='), 0, 0).trimmed().toLower();
        bool number = false;
        // An option without '=' has an empty value, so number stays false and a known key is
        // refused.
        const int value = option.section(QLatin1Char('='), 1).trimmed().toInt(&number);
        if (key == QLatin1String("slots") && number && value >= 1 && value <= 64)
            member.slotCount = value;
        else if (key == QLatin1String("timeout") && number && value >= 1 && value <= 3600)
            member.timeoutMs = value * 1000;
        else if (key == QLatin1String("slots") || key == QLatin1String("timeout"))
            return bad(QStringLiteral("%1 takes a whole number from 1 to %2")
                           .arg(key)
                           .arg(key == QLatin1String("slots") ? 64 : 3600));
        else
            return bad(QStringLiteral("unknown setting \"%1\" (known: slotCount, timeout)").arg(option));
    }
    return member;
}

QList<PoolMember> localChains(int count)
{
    QList<PoolMember> chains;
    for (int n = 1; n <= count; ++n) {
        PoolMember chain;
        chain.kind = QStringLiteral("apertium");
        chain.number = n;
        chains << chain;
    }
    return chains;
}

int defaultChainCount()
{
    // idealThreadCount can report less than 1; at least one chain is made.
    return std::max(1, QThread::idealThreadCount());
}

QList<PoolMember> jobEngines(std::optional<int> chains, const QList<PoolMember> &servers,
    const QString &engine, const EngineSettings &settings)
{
    const bool local = engine == QLatin1String("apertium");
    QList<PoolMember> members
        = localChains(chains.value_or(servers.isEmpty() && local ? defaultChainCount() : 0)) + servers;
    // Example: engine apy with no chains and no servers gives one apy member at settings.apyUrl.
    if (members.isEmpty()) {
        PoolMember configured;
        configured.kind = local ? QStringLiteral("apertium") : engine;
        configured.url = engine == QLatin1String("apy") ? settings.apyUrl
            : engine == QLatin1String("libretranslate") ? settings.libreTranslateUrl
                                                        : QString();
        configured.number = 1;
        members << configured;
    }
    return members;
}

} // namespace Dravik::Zelmar
