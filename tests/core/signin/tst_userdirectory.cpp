/*
 * Checks that edits to a JSON user list are made in the file's own bytes, so that whatever an edit
 * does not concern stays as it was. Each test loads a document with parse(), read() or clear(),
 * applies append(), setPassword() or remove(), and then compares both views of the result: the raw
 * bytes() and the decoded entries(). Tests that reach the disk go through write() and load the
 * file into a second UserDirectory, so the result comes from the file and not from memory. Paths
 * come from the one TestEnv that all tests share, under a different name for each test.
 */
#include "core/signin/UserDirectory.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Hand-formatted on purpose: odd spacing, escapes, extra keys, a malformed entry.
const QByteArray kFile = "  [\n"
                         "\t{ \"mail\":\"first@plant.az\",\"password\" : \"$argon2id$A\", \"status\":1 },\n"
                         "    {\"mail\": \"s\\u0259cond@plant.az\", \"password\": \"$argon2id$B\", \"status\": 0, "
                         "\"note\": \"[x], {y}\"}  ,\n"
                         "  17,\n"
                         "  {\"mail\": \"dup@plant.az\", \"password\": \"$argon2id$C\", \"status\": 0},\n"
                         "  {\"mail\": \"dup@plant.az\", \"password\": \"$argon2id$D\", \"status\": 1}\n"
                         "]\n";

// Cuts each entry's source text out of the document, with begin inclusive and end exclusive: the
// bare 17 in kFile spans two bytes, so end - begin is 2. The offsets belong to the current
// bytes(), so call this again after an edit; lists taken before and after can then be compared
// index by index.
QByteArrayList entryTexts(const UserDirectory &d)
{
    QByteArrayList out;
    for (const auto &e : d.entries())
        out << d.bytes().mid(e.begin, e.end - e.begin);
    return out;
}
} // namespace

class TestUserDirectory : public QObject
{
    Q_OBJECT
    TestEnv env;

private Q_SLOTS:
    void entriesAndTheirBytes()
    {
        UserDirectory d;
        QVERIFY(d.parse(kFile));
        // The bare 17 counts as an entry too, although it is no object. Positions in entries()
        // therefore match positions in the array, which the fixed indexes in the other tests rely
        // on.
        QCOMPARE(d.entries().size(), 5);
        const QByteArrayList texts = entryTexts(d);
        QCOMPARE(texts.at(0), QByteArray("{ \"mail\":\"first@plant.az\",\"password\" : \"$argon2id$A\", \"status\":1 }"));
        // The brackets, comma and braces inside the note string must not end the entry. A scan
        // that counted braces without tracking strings would cut the text short here.
        QVERIFY(texts.at(1).endsWith("\"note\": \"[x], {y}\"}"));
        QCOMPARE(texts.at(2), QByteArray("17"));
        // The file spells this letter as a six-character escape, which only the decoded mail turns
        // into ə. The entry's bytes keep the escape.
        QCOMPARE(d.entries().at(1).user.mail, u"səcond@plant.az"_s);
        QVERIFY(d.entries().at(0).problem.isEmpty());
        QCOMPARE(d.entries().at(2).problem, u"not a JSON object"_s);
    }

    void appendKeepsOtherEntries()
    {
        UserDirectory d;
        QVERIFY(d.parse(kFile));
        d.append(TestUserModel{u"new@plant.az"_s, u"$argon2id$E"_s, 0});
        // Everything up to and including the last closing brace of kFile must survive unchanged.
        // Only the line break and bracket after it may give way to the comma and the new entry.
        QVERIFY(d.bytes().startsWith(kFile.left(kFile.lastIndexOf('}') + 1)));
        QCOMPARE(d.entries().size(), 6);
        QCOMPARE(entryTexts(d).last(),
                 QByteArray("{\"mail\": \"new@plant.az\", \"password\": \"$argon2id$E\", \"status\": 0}"));
        QVERIFY(QJsonDocument::fromJson(d.bytes()).isArray());

        UserDirectory empty;
        // clear() gives a document that can be appended to without any parse() or read(). The
        // exact bytes expected below fix the layout of a new file: one entry per line, two spaces
        // of indent and a final line break.
        empty.clear();
        empty.append(TestUserModel{u"a@b.c"_s, u"$argon2id$F"_s, 1});
        QCOMPARE(empty.bytes(), QByteArray("[\n  {\"mail\": \"a@b.c\", \"password\": \"$argon2id$F\", \"status\": 1}\n]\n"));
    }

    void setPasswordChangesOnlyThatAddress()
    {
        UserDirectory d;
        QVERIFY(d.parse(kFile));
        const QByteArrayList before = entryTexts(d);
        // The address is matched in decoded form, so the plain ə finds the entry that the file
        // writes with an escape. The return value is the number of entries changed.
        QCOMPARE(d.setPassword(u"səcond@plant.az"_s, u"$argon2id$NEW"_s), 1);
        const QByteArrayList after = entryTexts(d);
        QCOMPARE(after.size(), before.size());
        // Index 1 is the edited entry and is left out. The others must match byte for byte, odd
        // spacing included, even though a password of another length moves the entries behind it.
        for (int i : {0, 2, 3, 4})
            QCOMPARE(after.at(i), before.at(i));
        QCOMPARE(d.entries().at(1).user.password, u"$argon2id$NEW"_s);
        QCOMPARE(d.entries().at(1).user.status, 0);
        QVERIFY(after.at(1).contains("\"note\": \"[x], {y}\"")); // keys the tool does not know stay
        // Addresses need not be unique: both dup entries get the new password, so the count is 2.
        // An address that nobody has is no error and gives 0.
        QCOMPARE(d.setPassword(u"dup@plant.az"_s, u"$argon2id$X"_s), 2);
        QCOMPARE(d.setPassword(u"nobody@plant.az"_s, u"$argon2id$X"_s), 0);
        QCOMPARE(entryTexts(d).at(0), before.at(0));
    }

    void remove_data()
    {
        QTest::addColumn<QString>("mail");
        // Holds the indexes in kFile of the entries that must survive. Index 2, the bare 17, is in
        // every row because it has no address that could match.
        QTest::addColumn<QList<int>>("kept");
        QTest::newRow("first") << u"first@plant.az"_s << QList<int>{1, 2, 3, 4};
        QTest::newRow("middle") << u"səcond@plant.az"_s << QList<int>{0, 2, 3, 4};
        QTest::newRow("both duplicates, at the end") << u"dup@plant.az"_s << QList<int>{0, 1, 2};
        QTest::newRow("absent") << u"nobody@plant.az"_s << QList<int>{0, 1, 2, 3, 4};
    }
    void remove()
    {
        QFETCH(QString, mail);
        QFETCH(QList<int>, kept);
        UserDirectory d;
        QVERIFY(d.parse(kFile));
        const QByteArrayList before = entryTexts(d);
        // The expected count follows from the row: for the duplicates three entries are kept, so
        // remove() must report 5 - 3 = 2.
        QCOMPARE(d.remove(mail), 5 - kept.size());
        // Removing the last entries must also take the comma before them, since JSON allows none
        // ahead of the closing bracket and the parse would fail.
        QVERIFY(QJsonDocument::fromJson(d.bytes()).isArray());
        const QByteArrayList after = entryTexts(d);
        QCOMPARE(after.size(), kept.size());
        // Maps each remaining entry to its old position. In the "middle" row, after.at(1) must
        // equal before.at(2), because index 1 is gone.
        for (int i = 0; i < kept.size(); ++i)
            QCOMPARE(after.at(i), before.at(kept.at(i)));
    }

    // A file saved with a UTF-8 byte order mark (Windows PowerShell 5.1, "UTF-8
    // with BOM" editors): every edit lands on the right bytes, keeps the mark
    // and leaves exactly the intended users, which write() checks again.
    void byteOrderMark_data()
    {
        QTest::addColumn<QByteArray>("file");
        // Holds a command, a space and an address; the test splits it at the first space.
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QStringList>("mailsAfter");
        // Lines end in CR LF here, so edits also have to cope with line ends of two bytes.
        const QByteArray two = "[\r\n  {\"mail\": \"a@b.c\", \"password\": \"$argon2id$A\", \"status\": 1},\r\n"
                               "  {\"mail\": \"d@e.f\", \"password\": \"$argon2id$D\", \"status\": 0}\r\n]\r\n";
        const QByteArray one = "[{\"mail\": \"a@b.c\", \"password\": \"$argon2id$A\", \"status\": 1}]";
        QTest::newRow("passwd") << two << u"passwd a@b.c"_s << QStringList { u"a@b.c"_s, u"d@e.f"_s };
        QTest::newRow("remove first") << two << u"remove a@b.c"_s << QStringList { u"d@e.f"_s };
        QTest::newRow("remove last") << two << u"remove d@e.f"_s << QStringList { u"a@b.c"_s };
        QTest::newRow("remove the only one") << one << u"remove a@b.c"_s << QStringList {};
        QTest::newRow("add") << two << u"add x@y.z"_s << QStringList { u"a@b.c"_s, u"d@e.f"_s, u"x@y.z"_s };
        QTest::newRow("add to an empty array") << QByteArray("[]") << u"add x@y.z"_s << QStringList { u"x@y.z"_s };
    }
    void byteOrderMark()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, edit);
        QFETCH(QStringList, mailsAfter);
        const QByteArray mark = "\xEF\xBB\xBF";
        UserDirectory d;
        QVERIFY2(d.parse(mark + file), qPrintable(d.errorString()));
        const QString command = edit.section(u' ', 0, 0);
        const QString mail = edit.section(u' ', 1);
        if (command == u"passwd")
            QCOMPARE(d.setPassword(mail, u"$argon2id$NEW"_s), 1);
        else if (command == u"remove")
            QCOMPARE(d.remove(mail), 1);
        else
            d.append(TestUserModel { mail, u"$argon2id$NEW"_s, 0 });

        // The mark is part of bytes() after the edit, so the entry offsets have to count its three
        // bytes as well.
        QVERIFY(d.bytes().startsWith(mark));
        const QString path = env.path(u"bom/users.json"_s);
        QVERIFY2(d.write(path), qPrintable(d.errorString()));
        UserDirectory back;
        QVERIFY2(back.read(path), qPrintable(back.errorString()));
        QStringList mails;
        for (const auto &e : back.entries()) {
            QVERIFY2(e.problem.isEmpty(), qPrintable(e.problem));
            mails << e.user.mail.value_or(QString());
            QCOMPARE(e.user.password,
                e.user.mail == mail           ? u"$argon2id$NEW"_s
                    : e.user.mail == u"a@b.c" ? u"$argon2id$A"_s
                                              : u"$argon2id$D"_s);
        }
        QCOMPARE(mails, mailsAfter);
    }

    // A byte order mark inside the document (pasted into a key or an address)
    // is part of that string: "\uFEFFpassword" is another key than "password",
    // and each edit still reads back as exactly the intended users.
    void byteOrderMarkInsideStrings_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("firstMail");
        QTest::addColumn<int>("usable"); // entries with an address and a password after the edit
        const QByteArray mark = "\xEF\xBB\xBF";
        const QString marked = QChar(0xFEFF) + u"a@b.c"_s;
        const QByteArray markedKey = "[{\"mail\": \"a@b.c\", \"" + mark
            + "password\": \"$argon2id$X\", \"status\": 1},\n"
            + " {\"mail\": \"d@e.f\", \"password\": \"$argon2id$D\", \"status\": 0}]";
        const QByteArray markedMail
            = "[{\"mail\": \"" + mark + "a@b.c\", \"password\": \"$argon2id$A\", \"status\": 1}]";
        QTest::newRow("key: passwd") << markedKey << u"passwd a@b.c"_s << u"a@b.c"_s << 2;
        QTest::newRow("key: remove") << markedKey << u"remove d@e.f"_s << u"a@b.c"_s << 0;
        QTest::newRow("key: add") << markedKey << u"add x@y.z"_s << u"a@b.c"_s << 2;
        QTest::newRow("address: passwd a@b.c is another user") << markedMail << u"passwd a@b.c"_s << marked << 1;
        QTest::newRow("address: add a@b.c") << markedMail << u"add a@b.c"_s << marked << 2;
    }
    void byteOrderMarkInsideStrings()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, edit);
        QFETCH(QString, firstMail);
        QFETCH(int, usable);
        UserDirectory d;
        QVERIFY2(d.parse(file), qPrintable(d.errorString()));
        const QString mail = edit.section(u' ', 1);
        if (edit.startsWith(u"passwd"))
            d.setPassword(mail, u"$argon2id$NEW"_s);
        else if (edit.startsWith(u"remove"))
            QCOMPARE(d.remove(mail), 1);
        else
            d.append(TestUserModel { mail, u"$argon2id$NEW"_s, 0 });
        QVERIFY(d.readsBackAsIntended());
        const QString path = env.path(u"bom-inside/users.json"_s);
        QVERIFY2(d.write(path), qPrintable(d.errorString()));
        UserDirectory back;
        QVERIFY(back.read(path));
        int good = 0;
        // Each condition chain yields a bool, so an entry adds 1 only if it has no problem and
        // both optional fields hold a value.
        for (const auto &e : back.entries())
            good += e.problem.isEmpty() && e.user.mail && e.user.password;
        QCOMPARE(good, usable);
        QCOMPARE(back.entries().at(0).user.mail.value_or(QString()), firstMail);
        if (firstMail == QChar(0xFEFF) + u"a@b.c"_s)
            QCOMPARE(back.entries().at(0).user.password, u"$argon2id$A"_s);
    }

    // write() never replaces the file with bytes that do not decode to the
    // entries read plus the edits made.
    void writeRefusesBytesThatDoNotReadBack()
    {
        const QString path = env.path(u"refuse/users.json"_s);
        UserDirectory d;
        QVERIFY(d.parse("[{\"mail\": \"a@b.c\"}]"));
        // Puts a good file with one user in place first, so that the refused write below has
        // something it could damage.
        QVERIFY(d.write(path));
        // The failed parse has to leave the object in a state that write() rejects. Falling back
        // to the document parsed before would make the next check fail.
        QVERIFY(!d.parse("[{\"mail\": "));
        QVERIFY(!d.write(path)); // a document that does not decode is never written
        QVERIFY(d.errorString().contains(u"nothing was written"_s));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QJsonDocument::fromJson(f.readAll()).array().size(), 1);
    }

    void removeTheOnlyEntry()
    {
        UserDirectory d;
        QVERIFY(d.parse("[{\"mail\": \"a@b.c\"}]"));
        QCOMPARE(d.remove(u"a@b.c"_s), 1);
        // The input had no line break, so the one between the brackets comes from remove(). An
        // emptied array is still a complete document, not empty bytes.
        QCOMPARE(d.bytes(), QByteArray("[\n]"));
        QVERIFY(d.entries().isEmpty());
    }

    void writeIsAtomicAndReadable()
    {
        const QString path = env.path(u"sub/dir/users.json"_s);
        UserDirectory d;
        // Reading a path with no file fails and exists() then reports false. clear() turns that
        // state into an empty document before the first append().
        QVERIFY(!d.read(path));
        QVERIFY(!d.exists());
        d.clear();
        d.append(TestUserModel{u"a@b.c"_s, u"$argon2id$F"_s, 1});
        QVERIFY2(d.write(path), qPrintable(d.errorString()));
        UserDirectory back;
        QVERIFY(back.read(path));
        QCOMPARE(back.bytes(), d.bytes());
        QCOMPARE(back.entries().at(0).user.status, 1);
    }

    void installIfMissing()
    {
        const QString sample = env.path(u"sample.json"_s);
        QFile s(sample);
        QVERIFY(s.open(QIODevice::WriteOnly));
        s.write("[{\"mail\": \"a@b.c\", \"password\": \"$argon2id$F\", \"status\": 1}]\n");
        s.close();
        const QString target = env.path(u"config/users.json"_s);
        // The result is true both when the sample is copied and when the target already exists, so
        // true does not mean that a copy was made.
        QVERIFY(UserDirectory::installIfMissing(target, sample));
        UserDirectory d;
        QVERIFY(d.read(target));
        QCOMPARE(d.entries().size(), 1);

        // An existing directory is never overwritten.
        QFile t(target);
        QVERIFY(t.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // An empty array differs from the sample's single user, so entries() shows below which of
        // the two contents the target holds.
        t.write("[]");
        t.close();
        QVERIFY(UserDirectory::installIfMissing(target, sample));
        QVERIFY(d.read(target));
        QVERIFY(d.entries().isEmpty());

        // The expected warning must be registered before the call that logs it. Qt Test also fails
        // the test if the message never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"sample user directory .* cannot be read"_s));
        QVERIFY(!UserDirectory::installIfMissing(env.path(u"other.json"_s), env.path(u"missing-sample.json"_s)));
        QVERIFY(!QFile::exists(env.path(u"other.json"_s)));
    }
};

// Runs the slots under a QCoreApplication, with no display needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestUserDirectory)
#include "tst_userdirectory.moc"
