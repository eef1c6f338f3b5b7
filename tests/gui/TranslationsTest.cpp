// The English translation is whole: every text the program looks up is in the .ts with its
// English, and each English keeps the numbered places (%1...) its Chinese fills.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <map>
#include <set>
#include <string>

namespace {

struct Message {
    QString translation;
    QString type;  // "unfinished", "vanished", "obsolete", or empty when done
};

// (context, source) → its translation, from a .ts file.
std::map<std::pair<QString, QString>, Message> ReadTs(const QString& path)
{
    std::map<std::pair<QString, QString>, Message> messages;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&file);
    QString context, source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"name")
            context = xml.readElementText();
        else if (xml.name() == u"source")
            source = xml.readElementText();
        else if (xml.name() == u"translation") {
            Message m;
            m.type = xml.attributes().value(QStringLiteral("type")).toString();
            m.translation = xml.readElementText();
            messages[{context, source}] = m;
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return messages;
}

std::multiset<QString> Places(const QString& text)
{
    std::multiset<QString> places;
    static const QRegularExpression place(QStringLiteral("%[1-9]"));
    for (auto it = place.globalMatch(text); it.hasNext();)
        places.insert(it.next().captured());
    return places;
}

bool HasCjk(const QString& text)
{
    for (const QChar ch : text)
        if (ch.unicode() >= 0x2E80 && ch.unicode() <= 0x9FFF)
            return true;
    return false;
}

const QString kTs = QStringLiteral(QUELT_SOURCE_DIR "/res/i18n/quelt_en.ts");

TEST(TranslationsTest, EveryTextHasItsEnglishWithTheSamePlaces)
{
    const auto messages = ReadTs(kTs);
    EXPECT_GT(messages.size(), 400u);
    for (const auto& [key, m] : messages) {
        const std::string where = (key.first + QStringLiteral(": ") + key.second).toStdString();
        EXPECT_EQ(m.type, QString()) << where;
        EXPECT_FALSE(m.translation.isEmpty()) << where;
        EXPECT_FALSE(HasCjk(m.translation)) << where;
        EXPECT_EQ(Places(m.translation), Places(key.second)) << where;
    }
}

// lupdate over today's sources finds no text the .ts lacks, and the .ts holds none that is
// gone: a text added without its English fails here, not in front of an operator.
TEST(TranslationsTest, TheTsFileHoldsExactlyTheTextsOfTheSources)
{
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("fresh.ts"));
    ASSERT_TRUE(QFile::copy(kTs, fresh));
    QProcess lupdate;
    lupdate.setWorkingDirectory(QStringLiteral(QUELT_SOURCE_DIR));
    lupdate.start(QStringLiteral(QUELT_LUPDATE),
                  {QStringLiteral("-silent"), QStringLiteral("-no-obsolete"), QStringLiteral("-locations"),
                   QStringLiteral("none"), QStringLiteral("-I"), QStringLiteral(QUELT_SOURCE_DIR),
                   QStringLiteral("@" QUELT_TEXT_SOURCES), QStringLiteral("-ts"), fresh});
    ASSERT_TRUE(lupdate.waitForFinished(60000));
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();

    const auto kept = ReadTs(kTs);
    std::set<std::pair<QString, QString>> keptKeys, freshKeys;
    for (const auto& entry : kept)
        keptKeys.insert(entry.first);
    for (const auto& [key, m] : ReadTs(fresh)) {
        freshKeys.insert(key);
        EXPECT_TRUE(keptKeys.count(key)) << "new text, not in the .ts (build update_translations): "
                                         << (key.first + QStringLiteral(": ") + key.second).toStdString();
    }
    for (const auto& key : keptKeys)
        EXPECT_TRUE(freshKeys.count(key)) << "the .ts holds a text the sources no longer have: "
                                          << (key.first + QStringLiteral(": ") + key.second).toStdString();
}

}  // namespace
