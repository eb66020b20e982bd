#include "../documents/FileSession.h"
#include "documents/FileTree.h"

#include <QRandomGenerator>

// Files whose bytes an editor is tempted to "fix", taken through every way the program writes a
// document it did not change: Save, Save As, and leaving it for another document in the tree. Each
// file, its copy and its backup copy keep the bytes exactly.
class tst_AwkwardFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unchangedDocumentKeepsItsBytes_data();
    void unchangedDocumentKeepsItsBytes();
};

namespace {

QByteArray everyByte()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes += char(b);
    return bytes;
}

// The same random bytes on every run.
QByteArray randomBytes(int size)
{
    QRandomGenerator random(20240611);
    QByteArray bytes(size, '\0');
    for (char& b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

void switchTo(frmMain& form, const QString& key)
{
    QTreeWidgetItem* node = modMain::TreeNode(*form.tvFiles, key);
    QVERIFY(node);
    form.tvFiles->setCurrentItem(node);
    Q_EMIT form.tvFiles->itemClicked(node, 0);
    QCOMPARE(form.document().Path(), key);
}

} // namespace

void tst_AwkwardFiles::unchangedDocumentKeepsItsBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("every byte value 0 to 255") << everyByte();
    QTest::newRow("64 KB of random bytes") << randomBytes(64 * 1024);
    QTest::newRow("UTF-8 cut off at the end") << QByteArray("price: 5 \xe2\x82");
    QTest::newRow("overlong, surrogate and out-of-range forms")
        << QByteArray("\xc0\xaf \xed\xa0\x80 \xf4\x90\x80\x80 \xf8\x88\x80\x80\x80 \xfe\xff");
    QTest::newRow("UTF-16 with its byte-order mark") << QByteArray("\xff\xfeh\0i\0\r\0\n\0", 10);
    QTest::newRow("NUL bytes only") << QByteArray(1000, '\0');
    QTest::newRow("a megabyte on one line") << QByteArray(1024 * 1024, 'w');
    QTest::newRow("a lone CR") << QByteArray("\r");
    QTest::newRow("LF CR pairs and CR CR LF") << QByteArray("a\n\rb\n\rc\r\r\nd");
}

void tst_AwkwardFiles::unchangedDocumentKeepsItsBytes()
{
    QFETCH(QByteArray, bytes);
    FileSession s;
    const QString doc = s.document("awkward.bin", bytes);
    const QString other = s.document("other.txt", "other");
    const QString copy = s.app.folder.file("docs/copy.bin");
    QVERIFY(s.app.start());
    frmMain& form = s.form();
    s.open(other);
    s.open(doc);
    QCOMPARE(s.text(), ShownText(bytes));
    QVERIFY(!form.rtfMain->IsModified());
    s.app.messages.clear(); // Open's question about saving the document shown before

    s.trigger("nnuSave");
    QCOMPARE(TempAppFolder::read(doc), bytes);
    QCOMPARE(TempAppFolder::read(form.document().BackupPath()), bytes);

    // Leaving the document for another writes it; coming back reads it again.
    switchTo(form, other);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(TempAppFolder::read(doc), bytes);
    switchTo(form, doc);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(s.text(), ShownText(bytes));

    s.dialogs.choose(copy);
    s.trigger("mnuSaveAs");
    QCOMPARE(form.document().Path(), copy);
    QCOMPARE(TempAppFolder::read(copy), bytes);
    QCOMPARE(TempAppFolder::read(doc), bytes);
    QCOMPARE(TempAppFolder::read(form.document().BackupPath()), bytes);
    QCOMPARE(s.app.messages.prompts(), QStringList());
}

QTEST_MAIN(tst_AwkwardFiles)
#include "tst_awkwardfiles.moc"
