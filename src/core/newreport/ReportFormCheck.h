#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The checks a new report must pass before it is filed. Plain functions, so
// the form only shows what they find, each problem at its own field.
namespace ReportFormCheck {

// The fields a problem can belong to, in the order the form shows them.
enum class Field { Persons, Section, Area, Title, Description, Standard };

struct Problem
{
    Field field;
    QString message;
    bool operator==(const Problem &) const = default;
};

// What the checks look at: the typed texts and the draft's choices.
struct Input
{
    QString title;
    QString description;
    QString standard;
    int personCount = 0;
    QString section;
    QStringList sectionList;
    QString area;
    QStringList areaList;
};

// The characters of a text as a reader counts them (grapheme clusters):
// "İ" is one whether typed as one code point or as I and a combining dot.
qsizetype characterCount(const QString &text);

// The minimum-length rule of the form's three text fields: fewer than
// kTextMin characters gives "Ən az 3 hərf olmalıdır". Every character counts,
// spaces, digits and punctuation included.
inline constexpr int kTextMin = 3;
std::optional<QString> minimumLength(const QString &text);

// The longest texts the server keeps: the title is one line, the description
// and the standard clause may be long.
inline constexpr int kTitleMax = 255;
inline constexpr int kLongTextMax = 10000;

// Every problem of the report, in the form's order; empty when it can be filed.
QList<Problem> check(const Input &input);

} // namespace ReportFormCheck
