#include "core/newreport/ReportFormCheck.h"

#include <QTextBoundaryFinder>

namespace ReportFormCheck {

qsizetype characterCount(const QString &text)
{
    // Counted as the reader sees them: a letter typed as a base and a
    // combining mark (I + dot above for "İ") or a character outside the
    // basic plane is one character, not two code units.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (graphemes.toNextBoundary() != -1)
        ++count;
    return count;
}

std::optional<QString> minimumLength(const QString &text)
{
    if (characterCount(text) < kTextMin)
        return QStringLiteral("Ən az 3 hərf olmalıdır");
    return std::nullopt;
}

QList<Problem> check(const Input &input)
{
    QList<Problem> problems;
    if (input.personCount < 1)
        problems.append({ Field::Persons, QStringLiteral("Ən az bir nəfər seçin") });
    // A choice counts only when it is one the form offers: a section outside
    // the list leaves no areas to choose from.
    if (input.section.isEmpty() || !input.sectionList.contains(input.section))
        problems.append({ Field::Section, QStringLiteral("Bölmə seçin") });
    if (input.area.isEmpty() || !input.areaList.contains(input.area))
        problems.append({ Field::Area, QStringLiteral("Sahə seçin") });
    // An empty title gets the minimum-length message, and the upper limit is tested only once the
    // minimum holds: 255 units pass, 256 do not.
    if (const auto message = minimumLength(input.title))
        problems.append({ Field::Title, *message });
    else if (input.title.size() > kTitleMax)
        problems.append({ Field::Title, QStringLiteral("Ən çox %1 hərf ola bilər").arg(kTitleMax) });
    // Blank lines alone describe nothing.
    if (input.description.trimmed().isEmpty())
        problems.append({ Field::Description, QStringLiteral("Açıqlama boş ola bilməz") });
    else if (input.description.size() > kLongTextMax)
        problems.append({ Field::Description, QStringLiteral("Ən çox %1 hərf ola bilər").arg(kLongTextMax) });
    if (input.standard.size() > kLongTextMax)
        problems.append({ Field::Standard, QStringLiteral("Ən çox %1 hərf ola bilər").arg(kLongTextMax) });
    return problems;
}

} // namespace ReportFormCheck
