/*
 * Checks the e-mail and password rules of the sign-in form: the stored patterns, the yes-or-no
 * checks and the validators that turn a refusal into a message. Each text in the tables goes
 * through both the check and its validator, so the two cannot drift apart unnoticed. The last test
 * takes texts of the full field length, where the cost of matching counts.
 */
#include "core/signin/RegexConstans.h"
#include "core/signin/StringValidatorExtension.h"

#include <QElapsedTimer>
#include <QTest>

using namespace StringValidatorExtension;
using namespace Qt::StringLiterals;

class TestStringValidator : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The tables below rest on these exact patterns, oddities included. Comparing addresses shows
    // that instance() hands out one shared object.
    void patternsAreKeptVerbatim()
    {
        const auto &rc = RegexConstans::instance();
        // Inside the brackets +-/ is a range, which lets through the comma as well as + - . and /.
        // There is no $ at the end, so a text passes once its beginning looks like an address.
        QCOMPARE(rc.emailRegex, QStringLiteral(R"(^[a-zA-Z0-9.a-zA-Z0-9.!#$%&'*+-/=?^_`{|}~]+@[a-zA-Z0-9]+\.[a-zA-Z]+)"));
        QCOMPARE(rc.passwordRegex, QStringLiteral(R"(^(?=.*?[A-Z])(?=.*?[a-z])(?=.*?[0-9])(?=.*?[!@#\$&*~]).{8,}$)"));
        QCOMPARE(&RegexConstans::instance(), &rc);
    }

    void email_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("shortest") << u"a@b.c"_s << true;
        QTest::newRow("plain address") << u"user@example.com"_s << true;
        QTest::newRow("words after the address") << u"user@example.com and more words"_s << true;
        QTest::newRow("comma is in the + to / range") << u"a,b@c.d"_s << true;
        QTest::newRow("slash, plus, dash") << u"a/b+c-d@e.fg"_s << true;
        QTest::newRow("special characters") << u"!#$%&'*=?^_`{|}~.@x.yz"_s << true;
        QTest::newRow("second dot, prefix matches") << u"a@b.c.d"_s << true;
        QTest::newRow("digit after the prefix") << u"a@b.c1"_s << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("no dot after @") << u"a@b"_s << false;
        QTest::newRow("leading space") << u" a@b.c"_s << false;
        // Between the @ and the dot only ASCII letters and digits may stand: "my" is followed by a
        // hyphen where the pattern needs a dot, so the match fails.
        QTest::newRow("hyphen after @") << u"user@my-site.com"_s << false;
        QTest::newRow("underscore after @") << u"user@my_site.com"_s << false;
        QTest::newRow("dot right after @") << u"a@.b.c"_s << false;
        QTest::newRow("nothing before @") << u"@b.c"_s << false;
        QTest::newRow("digit top level") << u"a@b.1"_s << false;
        QTest::newRow("dot at the end") << u"a@b."_s << false;
        QTest::newRow("colon before @") << u"a:b@c.d"_s << false;
        QTest::newRow("space before @") << u"a b@c.d"_s << false;
        QTest::newRow("quote before @") << u"a\"b@c.d"_s << false;
        QTest::newRow("backslash before @") << u"a\\b@c.d"_s << false;
        QTest::newRow("non-ASCII before @") << u"şəhla@b.c"_s << false;
        QTest::newRow("non-ASCII after @") << u"a@bə.c"_s << false;
        QTest::newRow("non-ASCII top level") << u"a@b.ə"_s << false;
        QTest::newRow("line break before @") << u"a\n@b.c"_s << false;
        QTest::newRow("two @") << u"a@@b.c"_s << false;
        QTest::newRow("upper case") << u"ADMIN@PLANT.AZ"_s << true;
    }
    void email()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(isValidEmail1(text), valid);
        // An empty string from the validator means that the text is accepted.
        QCOMPARE(emailValidator(text), valid ? QString() : u"Zəhmət olmasa maili düzgün formatda yazın"_s);
    }

    void password_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("exactly 8") << u"Abcdef1!"_s << true;
        QTest::newRow("7 characters") << u"Abcde1!"_s << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("special @") << u"Abcdef1@"_s << true;
        QTest::newRow("special #") << u"#Abcdef1"_s << true;
        QTest::newRow("special $") << u"Abcdef1$"_s << true;
        QTest::newRow("special &") << u"Abc&def1"_s << true;
        QTest::newRow("special *") << u"Abc*def1"_s << true;
        QTest::newRow("special ~") << u"~Abcdef1"_s << true;
        // Only ! @ # $ & * and ~ count as the required special character; others may appear in the
        // text but do not meet the rule.
        QTest::newRow("special % only") << u"Abcdef1%"_s << false;
        QTest::newRow("special ^ only") << u"Abcdef1^"_s << false;
        QTest::newRow("special ? only") << u"Abcdef1?"_s << false;
        QTest::newRow("no capital") << u"abcdef1!"_s << false;
        QTest::newRow("no small letter") << u"ABCDEF1!"_s << false;
        QTest::newRow("no digit") << u"Abcdefg!"_s << false;
        // The required letters and digit must be ASCII. Azerbaijani letters are fine as extra
        // characters, as the row "Azerbaijani letters besides" shows, where A, i and 1 meet the
        // rules.
        QTest::newRow("only capital is Ş") << u"Şifrə12!"_s << false;
        QTest::newRow("only capital is Ə") << u"Əbcdef1!"_s << false;
        QTest::newRow("only small letter is ə") << u"ABCDƏ12!"_s << false;
        QTest::newRow("only digit is Arabic-Indic") << u"Abcdef١!"_s << false;
        QTest::newRow("Azerbaijani letters besides") << u"Şifrə1!A"_s << true;
        QTest::newRow("spaces inside") << u"Aa1! b c"_s << true;
        // By default a PCRE $ also matches just before a final line break, and the 8 characters in
        // front of it are a good password, so this row needs a stricter match than that default.
        QTest::newRow("trailing line break") << u"Abcdef1!\n"_s << false;
        QTest::newRow("line break inside") << u"Abcd\nef1!"_s << false;
        QTest::newRow("carriage return") << u"Abcdef1!\r"_s << false;
        QTest::newRow("line separator") << u"Abcdef1!\u2028"_s << false;
        // Lengths count UTF-16 code units: two emoji make four.
        QTest::newRow("emoji count twice") << u"Aa1!\U0001F600\U0001F600"_s << true;
        QTest::newRow("10000 characters") << (u"Ab1!"_s + QString(9996, u'x')) << true;
        QTest::newRow("10000 characters, no digit") << (u"Ab!"_s + QString(9997, u'x')) << false;
    }
    void password()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(isValidPass(text), valid);
        QCOMPARE(passwordValidator(text), valid ? QString() : u"Zəhmət olmasa şifrəni düzgün formatda yazın"_s);
    }

    // A field holds up to 32767 characters; the check must neither crash
    // (deep recursion in the matcher) nor freeze the screen.
    void longestFieldTexts()
    {
        // Four characters are left for "@b.c", so the whole address is exactly 32767 long.
        const QString local(32767 - 4, u'a');
        QVERIFY(isValidEmail1(local + u"@b.c"_s));
        // With no @ in the text the matcher can take all of it and then only back off step by
        // step, which is the costly case for this pattern.
        QVERIFY(!isValidEmail1(QString(32767, u'a')));
        QVERIFY(isValidPass(u"Aa1!"_s + QString(32763, u'z')));
        // Without a capital the first lookahead has to read to the end before it gives up.
        QVERIFY(!isValidPass(QString(32767, u'z')));
    }
};

QTEST_GUILESS_MAIN(TestStringValidator)
#include "tst_stringvalidator.moc"
