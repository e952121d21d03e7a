// The help pages in the studio folder: the pages the studio opens are there, links and anchors resolve
// within the set, and no page points to the web.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace {

const QString help_folder = QStringLiteral(SUITE_DIST_DIR "/help");

QString read_page(const QString &name) {
  QFile file(help_folder + "/" + name);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(HelpPages, EveryLinkAndAnchorResolvesAndNothingPointsToTheWeb) {
  // The pages the studio and the game open by name.
  for (const char *page : {"index.html", "kinds.html", "troubleshooting.html", "making.html", "sending.html",
                           "friend.html", "projects.html", "style.css"})
    EXPECT_TRUE(QFile::exists(help_folder + "/" + page)) << page;

  const QStringList pages = QDir(help_folder).entryList({"*.html"}, QDir::Files);
  ASSERT_GE(pages.size(), 7);
  static const QRegularExpression link(R"re((?:href|src)="([^"]*)")re"), anchor(R"re(id="([^"]+)")re");
  for (const QString &page : pages) {
    const QString text = read_page(page);
    SCOPED_TRACE(page.toStdString());
    EXPECT_TRUE(text.contains("<title>")) << "every page has a title";
    EXPECT_FALSE(text.contains("http:") || text.contains("https:") || text.contains("www.")) << "no web address";
    for (auto m = link.globalMatch(text); m.hasNext();) {
      const QString target = m.next().captured(1);
      const QString file = target.section('#', 0, 0), fragment = target.section('#', 1);
      const QString linked = file.isEmpty() ? page : file;
      ASSERT_TRUE(QFile::exists(help_folder + "/" + linked)) << target.toStdString();
      if (!fragment.isEmpty()) {
        QSet<QString> ids;
        for (auto a = anchor.globalMatch(read_page(linked)); a.hasNext();) ids.insert(a.next().captured(1));
        EXPECT_TRUE(ids.contains(fragment)) << target.toStdString();
      }
    }
  }
}

}  // namespace
