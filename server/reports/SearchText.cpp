#include "reports/SearchText.h"

#include <QString>

namespace SearchText {

std::string fold(std::string_view utf8)
{
    QString text
        = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).normalized(QString::NormalizationForm_C);
    text.replace(QChar(0x0130), QChar(u'i'));
    text.replace(QChar(u'I'), QChar(0x0131));
    return text.toLower().toStdString();
}

std::vector<std::string> words(std::string_view folded)
{
    const QString text = QString::fromUtf8(folded.data(), static_cast<qsizetype>(folded.size()));
    std::vector<std::string> out;
    QString word;
    const auto flush = [&] {
        if (!word.isEmpty())
            out.push_back(word.toStdString());
        word.clear();
    };
    for (const QChar c : text) {
        // Combining marks stay with their letter (NFC leaves a few uncomposed).
        if (c.isLetterOrNumber() || c.isMark() || c.isSurrogate())
            word.append(c);
        else
            flush();
    }
    flush();
    return out;
}

std::string sqliteQuery(const std::vector<std::string> &words)
{
    // Words hold only letters and digits, so quoting them is enough; the
    // quotes make FTS5 read AND, OR, NEAR as plain words.
    std::string out;
    for (const std::string &w : words) {
        if (!out.empty())
            out += ' ';
        out += '"' + w + "\"*";
    }
    return out;
}

std::string postgresQuery(const std::vector<std::string> &words)
{
    std::string out;
    for (const std::string &w : words) {
        if (!out.empty())
            out += " & ";
        out += w + ":*";
    }
    return out;
}

} // namespace SearchText
