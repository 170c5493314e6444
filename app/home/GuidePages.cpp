/*
 * Holds the guide's texts and animations as one fixed table and answers which page a position
 * stands for. The table is turned into a list on first use and shared from then on, so callers may
 * keep references to its pages. Texts are kept here untranslated; whoever shows them passes them
 * through the localisation. Both position functions take their limit from the list's size, so a
 * row added to the table needs no other change here.
 */
#include "app/home/GuidePages.h"

#include "app/model/StripLayout.h"

#include <algorithm>

namespace zovaz {

const QList<GuidePage>& guidePages() {
    // The lambda runs once, on the first call, and C++ makes that initialisation safe across
    // threads. Later calls return the same list.
    static const QList<GuidePage> pages = [] {
        struct Row {
            const char* strip;
            double fps;
            const char* title;
            const char* body;
        };
        // The order of the rows is the order of the pages. The number is the strip's speed in
        // frames per second, so a resting pose can run at 2 and a leap at 10.
        static constexpr Row rows[] = {
            {"sit", 6, "ZOVAZ KIM",
             "Zovaz, Dock'unda yaşayan bir kedi. İkonlarınla oynar, sen çalışırken yanında durur. Çalışması için "
             "Dock'un ekranın altında olması gerekir."},
            {"lookup", 6, "MENU",
             "Menüye üç yoldan ulaşırsın: masaüstün gösteriyorsa sistem tepsisindeki kedi simgesi, tam kedinin üstüne sağ "
             "tıklamak ya da uygulama menüsündeki Zovaz Dock; uygulama açıkken onu yeniden başlatmak bu pencereyi açar. "
             "Menüden Zovaz'ye mama verebilir, sevebilir, banyo yaptırabilir, uyutabilir ve oynayabilirsin."},
            {"eat", 4, "BAKIM",
             "Zovaz'nin dört ihtiyacı var: açlık, temizlik, enerji ve mutluluk. Üstteki çubuklardan takip et. Aç "
             "kalırsa halsiz yürür, kirlenirse çöp kutusuna gider, yorulursa uyur."},
            {"dance", 6, "KILCIK",
             "Kılçık (🐟) uygulamanın parasıdır. Zovaz'yle ilgilenerek, oynayarak ve başarımları tamamlayarak "
             "kazanırsın. Market'te kedi, eşya ve takı almak için harcarsın."},
            {"pounce", 10, "MARKET",
             "Market'te yeni kedi renkleri, yavru kediler, sezonluk ve efsane kediler, eşyalar, takılar ve Dock "
             "süsleri var. Satın almadan önce ÖNİZLE ile kedinin animasyonlarını görebilirsin."},
            {"stretch", 8, "DUZENLEME",
             "Menüden 'Eşyaları ve süsleri düzenle'yi aç. Eşyaları ve Dock süslerini sürükleyerek istediğin yere "
             "koy, işin bitince kapat. Aldığın takılar Zovaz'ye otomatik takılır."},
            {"sleep", 2, "ODAK VE KAFES",
             "Odak modunda Zovaz kutuya girer ve seni bölmez. Taşıma kafesi onu kafese koyar; kafesi sürükleyip "
             "ekranın istediğin yerine, hatta başka monitöre taşıyabilirsin."},
            {"meow", 3, "ZOVAZ SENI IZLER",
             "Hangi uygulamayı kullandığına tepki verir: kod yazarken, e-postada, müzik dinlerken. Tarayıcıda ya da "
             "oynatıcıda tam ekran video açarsan o da seninle izler."},
            {"roll", 6, "BASARIM VE IPUCLARI",
             "Başarımlar sekmesinde hedefler ve ödüller var. Birden fazla monitörün varsa Zovaz bulunduğu ekranda "
             "kalır; onu sürüklersen yeni ekrana geçer. Bu rehbere sağ üstteki ? ile tekrar bakabilirsin."},
        };
        QList<GuidePage> list;
        // Titles hold plain ASCII letters, so Latin-1 decodes them; bodies hold Turkish letters
        // and an emoji and need UTF-8. A title with such a letter would come out garbled.
        for (const Row& r : rows)
            list.push_back({catStrip(QString::fromLatin1(r.strip), r.fps), QString::fromLatin1(r.title), QString::fromUtf8(r.body)});
        return list;
    }();
    return pages;
}

// With nine pages, 12 gives 8 and -1 gives 0, so the result is a valid index as long as the list
// is not empty.
int guideShownPage(int page) { return std::clamp(page, 0, int(guidePages().size()) - 1); }

// Positions past the end count as last too, in step with the clamping above: both 8 and 12 give
// true.
bool guideIsLastPage(int page) { return page >= int(guidePages().size()) - 1; }

} // namespace zovaz
