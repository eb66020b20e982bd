/*
 * Checks FileDialogStart without a window. NameFilters turns a pipe-separated list of alternating
 * descriptions and patterns into a Qt name-filter string. StartPath picks where a dialog opens
 * from the dialog kind, the current document, the folder used last and a home folder. The filter's
 * "All Files" patterns are also matched against real files in a temporary folder. StartPath rows
 * are resolved under a temporary folder holding docs, other, Res_ and home.
 */
#include "ui/FileDialogStart.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Lets the dialog kind sit in a data column.
Q_DECLARE_METATYPE(CommonDialog::Kind)

// The filters and the starting place of the Open and Save As dialogs.
class tst_FileDialogStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filtersNameTheirPatternsOnce_data();
    void filtersNameTheirPatternsOnce();
    void allFilesListsEveryFile();
    void startPath_data();
    void startPath();
};

void tst_FileDialogStart::filtersNameTheirPatternsOnce_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("shown");
    // Where a description's parentheses already list its own patterns, they appear once,
    // space-separated in Qt's form. *.* becomes *.
    QTest::newRow("Open")
        << "Plain Text (*.txt)|*.txt|Pyx Dudor File (*.pyxn)|*.pyxn|Supported Documents (*.asp, "
           "*.php, *.js, *.htm, *.html, *.xml, *.cgi)|*.asp;*.php;*.js;*.htm;*.html;*.xml;*.cgi|All "
           "Files (*.*)|*.*"
        << "Plain Text (*.txt);;Pyx Dudor File (*.pyxn);;Supported Documents (*.asp *.php *.js *.htm "
           "*.html *.xml *.cgi);;All Files (*)";
    // A description without parentheses gets its patterns appended, as in "Plain Text File
    // (*.txt)".
    QTest::newRow("Save As") << "Plain Text File|*.txt|Pyx Dudor File|*.pyxn|All Files|*.*"
                             << "Plain Text File (*.txt);;Pyx Dudor File (*.pyxn);;All Files (*)";
    // Parentheses naming other patterns are kept as text, and the real patterns are still
    // appended.
    QTest::newRow("description naming other patterns") << "Text (*.text)|*.txt"
                                                       << "Text (*.text) (*.txt)";
    // A description with no pattern part after it gives no entry, so the result is empty.
    QTest::newRow("a description alone is no filter") << "Text"
                                                      << "";
}

void tst_FileDialogStart::filtersNameTheirPatternsOnce()
{
    QFETCH(QString, filter);
    QFETCH(QString, shown);
    QCOMPARE(FileDialogStart::NameFilters(filter), shown);
}

// The dialog lists what the patterns of the chosen entry match: "All Files" lists every file.
void tst_FileDialogStart::allFilesListsEveryFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The names include one with no dot, which the wildcard *.* would not match, a double
    // extension and a hidden file.
    const QStringList names{"Makefile", "notes.txt", "archive.tar.gz", ".hidden"};
    for (const QString& name : names) {
        QFile file(dir.filePath(name));
        // Opening for writing is enough to create each file empty.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QStringList entries =
        FileDialogStart::NameFilters("Plain Text File|*.txt|All Files|*.*").split(";;");
    QCOMPARE(entries.size(), 2);
    const QString allFiles = entries.last();
    // The patterns sit between the last '(' and the final ')'. For "All Files (*)", with size 13
    // and '(' at 10, mid(11, 1) gives "*".
    const qsizetype open = allFiles.lastIndexOf('(');
    const QStringList patterns = allFiles.mid(open + 1, allFiles.size() - open - 2).split(' ');
    // Without QDir::Hidden, .hidden would not be listed.
    QStringList listed = QDir(dir.path()).entryList(patterns, QDir::Files | QDir::Hidden);
    listed.sort();
    QStringList expected = names;
    expected.sort();
    QCOMPARE(listed, expected);
}

void tst_FileDialogStart::startPath_data()
{
    QTest::addColumn<CommonDialog::Kind>("kind");
    QTest::addColumn<QString>("current"); // below the test's folder; "" none
    QTest::addColumn<QString>("last");    // below the test's folder; "" none
    QTest::addColumn<QString>("start");   // below the test's folder; "~" the home folder
    using K = CommonDialog::Kind;
    // With a document whose folder exists, Open starts in that folder and Save As at the
    // document's own path. The folder used last is ignored in both cases.
    QTest::newRow("Open: the document's folder") << K::Open << "docs/a.txt"
                                                 << "other"
                                                 << "docs";
    QTest::newRow("Save As: the document's name in its folder") << K::Save << "docs/a.txt"
                                                                << "other"
                                                                << "docs/a.txt";
    QTest::newRow("no document: the folder used last") << K::Open << ""
                                                       << "other"
                                                       << "other";
    // An untitled document under Res_ counts as none, so Save As offers the folder used last, with
    // no name.
    QTest::newRow("untitled: the folder used last, no name") << K::Save << "Res_/untitled_010125-120000.pyxn"
                                                             << "other"
                                                             << "other";
    // A document whose folder does not exist falls back to the folder used last.
    QTest::newRow("the document's folder is gone") << K::Open << "gone/a.txt"
                                                   << "other"
                                                   << "other";
    // With neither a document nor a last folder, the home folder passed as the fourth argument is
    // used.
    QTest::newRow("nothing known: home") << K::Save << ""
                                         << ""
                                         << "~";
    QTest::newRow("the folder used last is gone: home") << K::Open << ""
                                                        << "gone"
                                                        << "~";
}

void tst_FileDialogStart::startPath()
{
    QFETCH(CommonDialog::Kind, kind);
    QFETCH(QString, current);
    QFETCH(QString, last);
    QFETCH(QString, start);
    QTemporaryDir root;
    // No folder named gone is made, so rows naming it test missing folders.
    for (const char* folder : {"docs", "other", "Res_", "home"})
        QVERIFY(QDir(root.path()).mkdir(QLatin1String(folder)));
    // Resolves a row value under the test folder, keeping "" as "" so it still means none.
    const auto at = [&root](const QString& relative) {
        return relative.isEmpty() ? relative : root.filePath(relative);
    };
    // The home folder lies inside the test folder, so the expected result never depends on the
    // real home folder.
    const QString home = root.filePath(QStringLiteral("home"));
    QCOMPARE(FileDialogStart::StartPath(kind, at(current), at(last), home), start == "~" ? home : at(start));
}

QTEST_GUILESS_MAIN(tst_FileDialogStart)
#include "tst_filedialogstart.moc"
