// The shared shadows, the gradients and the dashboard picture's corners are drawn
// with the scene graph's built-in materials: a start whose shader cache folder
// holds empty, truncated or foreign files draws every one of them, prints no
// shader error and writes nothing into that folder.
#include "config/my_app.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRandomGenerator>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// A QML module linked in statically is left out unless its plugin is named in the code; without
// this the scenes' import of Qelvora would not resolve.
Q_IMPORT_QML_PLUGIN(QelvoraPlugin)

namespace {
// Cleared at the end of initTestCase, so that what the preparation itself logged is not counted.
QStringList g_messages;

// Debug and info lines are not kept, as they are no sign of trouble. An installed handler replaces
// Qt's own printing, so each text is also passed on to stderr here.
void collect(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_messages.append(text);
    fprintf(stderr, "%s\n", qPrintable(text));
}

// Every file under `root` with its content digest, by relative path.
QMap<QString, QByteArray> snapshot(const QString &root)
{
    // The map sorts by path, so two snapshots compare equal whatever order the folder is walked
    // in.
    QMap<QString, QByteArray> files;
    // Folders and hidden entries are walked too, so a new empty folder or a dot file also makes
    // the snapshot differ.
    QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        QByteArray digest = "dir";
        // Only the content counts: a file rewritten with the same bytes keeps its digest. A
        // folder, or a file that cannot be opened, keeps the word "dir".
        if (it.fileInfo().isFile() && file.open(QIODevice::ReadOnly))
            digest = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
        const QString name = QDir(root).relativeFilePath(path);
        // The QML engine's compiled scenes are no shaders.
        if (!name.startsWith(QStringLiteral("qmlcache")))
            files.insert(name, digest);
    }
    return files;
}

// Creates the missing parent folders first, since opening a file for writing does not. A failed
// QVERIFY leaves only this helper: the test is marked failed, but the caller goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Positive where the pixel is darker than the background, 0 where it is equal, negative where it
// is lighter. On the page's #f0f0f0, which is grey 240, a pixel of grey 204 gives 36.
int darkness(const QImage &image, QPoint at, QRgb background)
{
    return qGray(background) - qGray(image.pixel(at));
}
} // namespace

class TestShaderCache : public QObject {
    Q_OBJECT

    QTemporaryDir m_scenes;
    QString m_cacheRoot;
    QMap<QString, QByteArray> m_poisoned;
    QSGRendererInterface::GraphicsApi m_api = QSGRendererInterface::Unknown;

    // Shows `subject` on a plain page at (100, 100) and returns the window's
    // picture, taken `settleMs` after the window is shown.
    QImage render(const QString &subject, int settleMs = 0)
    {
        const QString file = m_scenes.filePath(QStringLiteral("scene.qml"));
        QFile qml(file);
        if (!qml.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        qml.write(QStringLiteral("import QtQuick\nimport QtQuick.Controls\n"
                                 "import QtQuick.Controls.Material\nimport Qelvora\n"
                                 "Rectangle { width: 500; height: 500; color: \"#f0f0f0\"\n"
                                 "  %1 }\n")
                      .arg(subject)
                      .toUtf8());
        qml.close();
        QQuickView view;
        MyApp::configureEngine(*view.engine());
        view.setSource(QUrl::fromLocalFile(file));
        if (view.status() != QQuickView::Ready)
            return {};
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            return {};
        m_api = view.rendererInterface()->graphicsApi();
        if (settleMs > 0)
            QTest::qWait(settleMs);
        return view.grabWindow();
    }

private slots:
    void initTestCase()
    {
        m_cacheRoot = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        // Checked before the first write: if the cache path did not follow the variable set in
        // main, the junk files would land in the user's real cache.
        QVERIFY2(m_cacheRoot.startsWith(qEnvironmentVariable("XDG_CACHE_HOME")),
                 qPrintable(m_cacheRoot));
        // What runs stopped early or another Qt version leave behind.
        const QString builder = m_cacheRoot + QStringLiteral("/_qt_QGfxShaderBuilder_6.4.2/");
        auto *random = QRandomGenerator::global();
        QByteArray noise(4096, Qt::Uninitialized);
        // The array starts uninitialised and is filled as 32-bit words: 4096 bytes are 1024 words,
        // so no byte is left unset.
        random->fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
        for (const QString &stem : {QStringLiteral("0"), QStringLiteral("1")}) {
            writeFile(builder + QStringLiteral("empty") + stem + QStringLiteral(".qsb"), {});
            writeFile(builder + QStringLiteral("noise") + stem + QStringLiteral(".qsb"), noise);
            // A compressed stream cut short.
            writeFile(builder + QStringLiteral("cut") + stem + QStringLiteral(".qsb"),
                      qCompress(noise).left(100));
        }
        writeFile(m_cacheRoot + QStringLiteral("/_qt_QGfxShaderBuilder_5.15.2/a.qsb"), noise);
        writeFile(m_cacheRoot + QStringLiteral("/_qt_QGfxShaderBuilder_6.4.2/foreign/b.qsb"),
                  noise);
        // Taken after the last write, so it holds exactly the state that the final test expects to
        // find again.
        m_poisoned = snapshot(m_cacheRoot);
        // The loop writes six files and the two lines after it one each, which makes eight.
        // Folders add entries of their own, so this is a lower bound.
        QVERIFY(m_poisoned.size() >= 8);
        g_messages.clear();
    }

    // The shadow falls below the shape, blurred past its sides, fades to nothing
    // within its spread; a logo's shadow stays inside the logo's square.
    void shadowsAreDrawn_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("blur");
        // The darkest the shadow may get, as a share of the page's grey.
        QTest::addColumn<double>("strength");
        QTest::addColumn<bool>("clippedToSquare");
        auto card = [](int radius, int offset, int blur, double opacity) {
            return QStringLiteral("Card { x: 100; y: 100; width: 240; height: 160; radius: %1; "
                                  "shadowOffset: %2; shadowBlur: %3; shadowOpacity: %4 }")
                .arg(radius)
                .arg(offset)
                .arg(blur)
                .arg(opacity);
        };
        QTest::newRow("login card")
            << card(16, 10, 24, 0.15) << QSize(240, 160) << 10 << 24 << 0.15 << false;
        QTest::newRow("dashboard card")
            << card(18, 3, 12, 0.08) << QSize(240, 160) << 3 << 12 << 0.08 << false;
        QTest::newRow("dashboard card raised")
            << card(18, 8, 20, 0.16) << QSize(240, 160) << 8 << 20 << 0.16 << false;
        QTest::newRow("login logo")
            << QStringLiteral("LogoCircle { x: 100; y: 100; size: 120; shadowOffset: 8; "
                              "shadowBlur: 18 }")
            << QSize(120, 120) << 8 << 18 << 0.2 * 0.95 << true;
        QTest::newRow("splash logo")
            << QStringLiteral("LogoCircle { x: 100; y: 100; size: 180; fillOpacity: 0.9; "
                              "shadowOffset: 10; shadowBlur: 20 }")
            << QSize(180, 180) << 10 << 20 << 0.2 * 0.9 << true;
    }

    void shadowsAreDrawn()
    {
        QFETCH(QString, subject);
        QFETCH(QSize, size);
        QFETCH(int, offset);
        QFETCH(int, blur);
        QFETCH(double, strength);
        QFETCH(bool, clippedToSquare);

        const QImage image = render(subject);
        QVERIFY(!image.isNull());
        // A point near the window's corner, far from the shape at (100, 100), gives the bare page.
        // Scene coordinates are used as image pixels here, so the picture must be grabbed at a
        // scale of one.
        const QRgb page = image.pixel(2, 2);
        const QRect shape(100, 100, size.width(), size.height());
        // For the login card this is 0.15 of grey 240, so 36 levels.
        const int full = qRound(strength * qGray(page));
        // QRect::bottom() is the last row inside, 259 for a card 160 high placed at 100. The login
        // card is therefore probed at 259 + 10 + 36 + 4 = 309.
        const int beyond = shape.bottom() + offset + blur * 3 / 2 + 4;
        if (clippedToSquare) {
            // Beside the circle's lower corner, inside its square.
            const QPoint corner(shape.left() + size.width() * 15 / 100,
                                shape.bottom() - size.height() * 10 / 100);
            // For the login logo the point is (118, 207), about 63 from the centre of a circle of
            // radius 60, so it shows shadow and not the logo. Its full strength is 46 levels, of
            // which at least 9 must be there.
            QVERIFY2(darkness(image, corner, page) >= full * 2 / 10,
                     qPrintable(QString::number(darkness(image, corner, page))));
            // Three rows below the square the page must be untouched, down to the last grey level.
            QCOMPARE(darkness(image, {shape.center().x(), shape.bottom() + 3}, page), 0);
            return;
        }
        // The shadow lies under the card, never over its face.
        QCOMPARE(QColor(image.pixel(shape.center())), QColor(Qt::white));
        // Half the offset below the edge lies inside the strip that the moved shadow uncovers: row
        // 264 for the login card.
        const int below = darkness(image, {shape.center().x(), shape.bottom() + offset / 2}, page);
        const int above = darkness(image, {shape.center().x(), shape.top() - 2}, page);
        const int side = darkness(image, {shape.left() - 2, shape.center().y()}, page);
        // Blur thins the shadow near its edge, so 40 percent of the full strength is enough. The
        // one level on top allows for rounding.
        QVERIFY2(below >= full * 4 / 10 && below <= full + 1,
                 qPrintable(QStringLiteral("below %1 of %2").arg(below).arg(full)));
        QVERIFY2(above < below, qPrintable(QStringLiteral("above %1").arg(above)));
        // A side darker than the page proves the blur, as the shadow is moved only downwards.
        QVERIFY2(side > 0 && side < below, qPrintable(QStringLiteral("side %1").arg(side)));
        QVERIFY(qAbs(darkness(image, {shape.center().x(), beyond}, page)) <= 1);
    }

    // What the style lifts (a pane, a popup, a menu) shows its face over a
    // shadow on every renderer; the style's own effect draws neither on the
    // software renderer.
    void styleElevationIsDrawn_data()
    {
        QTest::addColumn<QString>("subject");
        const QString box = QStringLiteral("x: 100; y: 100; width: 240; height: 160; ");
        QTest::newRow("pane") << QStringLiteral("Pane { %1Material.elevation: 6 }").arg(box);
        QTest::newRow("popup") << QStringLiteral("Popup { %1visible: true }").arg(box);
        QTest::newRow("menu")
            << QStringLiteral("Menu { %1visible: true; MenuItem { text: \"تعديل\" } }").arg(box);
    }

    void styleElevationIsDrawn()
    {
        QFETCH(QString, subject);
        // Past a popup's opening fade.
        const QImage image = render(subject, 400);
        QVERIFY(!image.isNull());
        const QRgb page = image.pixel(2, 2);
        // The style's faces are white or nearly so, over a page of grey 240.
        const int face = qGray(image.pixel(220, 180));
        QVERIFY2(face >= 248, qPrintable(QString::number(face)));
        const int below = darkness(image, {220, 263}, page);
        QVERIFY2(below > 3, qPrintable(QString::number(below)));
        QCOMPARE(darkness(image, {220, 420}, page), 0);
    }

    // A diagonal gradient runs from its start colour at the top-left corner to
    // its end colour at the bottom-right one, through their mean at the centre,
    // with its corners rounded off; rounded corners cover only what lies outside
    // their rounded rectangle.
    void roundedFillsAreDrawn()
    {
        const QImage gradient = render(QStringLiteral(
            "DiagonalGradient { x: 100; y: 100; width: 240; height: 160; radius: 18; "
            "startColor: \"#ff0000\"; endColor: \"#0000ff\" }"));
        QVERIFY(!gradient.isNull());
        const QRgb page = gradient.pixel(2, 2);
        const auto near = [](QRgb seen, QColor wanted, int by) {
            const QColor c(seen);
            return qAbs(c.red() - wanted.red()) <= by && qAbs(c.green() - wanted.green()) <= by &&
                   qAbs(c.blue() - wanted.blue()) <= by;
        };
        QVERIFY(near(gradient.pixel(220, 180), QColor(128, 0, 128), 3));
        QVERIFY(near(gradient.pixel(101, 101), QColor(page), 2)); // a rounded corner
        QVERIFY(near(gradient.pixel(338, 258), QColor(page), 2));
        const QColor topLeft(gradient.pixel(106, 106)), bottomRight(gradient.pixel(333, 253));
        QVERIFY(topLeft.red() > 230 && topLeft.blue() < 25);
        QVERIFY(bottomRight.blue() > 230 && bottomRight.red() < 25);
        // Straight edges are filled to the edge.
        QVERIFY(near(gradient.pixel(220, 100), QColor(gradient.pixel(220, 104)), 4));

        const QImage corners = render(
            QStringLiteral("RoundedCorners { x: 100; y: 100; width: 240; height: 160; radius: 18; "
                           "color: \"#ff0000\" }"));
        QVERIFY(!corners.isNull());
        for (const QPoint at :
             {QPoint(101, 101), QPoint(338, 101), QPoint(101, 258), QPoint(338, 258)})
            QVERIFY2(near(corners.pixel(at), Qt::red, 2), qPrintable(QString::number(at.x())));
        for (const QPoint at : {QPoint(220, 101), QPoint(101, 180), QPoint(220, 180),
                                QPoint(108, 108), QPoint(331, 251), QPoint(20, 20)})
            QVERIFY2(near(corners.pixel(at), QColor(page), 2), qPrintable(QString::number(at.x())));
    }

    // Nothing in the module still imports the compatibility effects that compile
    // shaders into the cache.
    void noCompatibilityEffects()
    {
        int files = 0;
        QDirIterator it(QStringLiteral(":/Qelvora"), {QStringLiteral("*.qml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            ++files;
            QVERIFY2(!file.readAll().contains("Qt5Compat"), qPrintable(file.fileName()));
        }
        // A wrong resource path would find no file and pass the loop unchecked; the count rules
        // that out.
        QVERIFY(files > 20);
    }

    // The run on a virtual display is worth its time only if it really drew
    // with OpenGL.
    void drewWithTheNamedRenderer()
    {
        if (qgetenv("QSG_RHI_BACKEND") != "opengl")
            QSKIP("no renderer named");
        QCOMPARE(m_api, QSGRendererInterface::OpenGL);
    }

    void cacheLeftAsFoundAndNoShaderError()
    {
        // Equality covers added, removed and changed entries alike, in both directions.
        QCOMPARE(snapshot(m_cacheRoot), m_poisoned);
        for (const QString &line : std::as_const(g_messages))
            QVERIFY2(!line.contains(QStringLiteral("qUncompress")) &&
                         !line.contains(QStringLiteral("shader"), Qt::CaseInsensitive),
                     qPrintable(line));
    }
};

int main(int argc, char *argv[])
{
    // The cache folder must be chosen before anything asks for it.
    QTemporaryDir cache;
    // The folder object is declared before the application and the test, so it is destroyed after
    // them and the cache path stays valid while they live.
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    qInstallMessageHandler(collect);
    MyApp::prepare();
    QGuiApplication app(argc, argv);
    MyApp::configure(app);
    TestShaderCache test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_shader_cache.moc"
