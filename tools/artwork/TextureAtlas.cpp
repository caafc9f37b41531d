/*
 * Turns a list of named pictures into one PNG and an XML list of where each picture lies in it.
 * writeAtlas hands the sizes and names to packAtlas, which tries shelfPack at several shelf widths
 * and keeps the best layout; the pictures are then painted at those places and saved through
 * savePng. Regions keep the input's order throughout, since the index alone ties a picture to its
 * place. A layout that does not fit throws before anything is written.
 */
#include "TextureAtlas.h"

#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <optional>
#include <stdexcept>

namespace artwork {

namespace {

// Packs into shelves no wider than `width`; the size used, or none when a
// picture is wider.
std::optional<QSize> shelfPack(const std::vector<QSize>& sizes, int width, int padding,
                               std::vector<PlacedRegion>& placed) {
    std::vector<std::size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts indices rather than sizes, so that places can be stored in the caller's order. The
    // stable sort leaves equal sizes in input order, which keeps the layout repeatable.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (sizes[a].height() != sizes[b].height()) return sizes[a].height() > sizes[b].height();
        return sizes[a].width() > sizes[b].width();
    });
    int x = 0, y = 0, shelf = 0, right = 0;
    for (const std::size_t i : order) {
        const QSize s = sizes[i];
        if (s.width() > width) return std::nullopt;
        // The padding after a picture is not counted here, so one may end exactly at `width`. An
        // empty shelf is never closed.
        if (x > 0 && x + s.width() > width) {
            y += shelf + padding;
            x = 0;
            shelf = 0;
        }
        placed[i].x = x;
        placed[i].y = y;
        placed[i].width = s.width();
        placed[i].height = s.height();
        right = std::max(right, x + s.width());
        x += s.width() + padding;
        shelf = std::max(shelf, s.height());
    }
    // At least 1 by 1, so that an empty list still gives a valid image size.
    return QSize(std::max(1, right), std::max(1, y + shelf));
}

}  // namespace

AtlasLayout packAtlas(const std::vector<QSize>& sizes, const std::vector<std::string>& names,
                      int padding, int maxSide) {
    std::optional<AtlasLayout> best;
    // For 60x60, 50x44 and 28x28 with padding 1, width 64 gives 60x134 (8040 pixels), 128 gives
    // 111x89 (9879) and 256 gives 140x60 (8400), so the first is kept.
    for (int width = 64; width <= maxSide; width *= 2) {
        std::vector<PlacedRegion> placed(sizes.size());
        const std::optional<QSize> used = shelfPack(sizes, width, padding, placed);
        if (!used || used->height() > maxSide) continue;
        const std::int64_t area = std::int64_t(used->width()) * used->height();
        const std::int64_t bestArea = best ? std::int64_t(best->width) * best->height : 0;
        // Of equal areas the squarer one wins.
        const bool squarer =
            best && area == bestArea &&
            std::abs(used->width() - used->height()) < std::abs(best->width - best->height);
        if (!best || area < bestArea || squarer) {
            for (std::size_t i = 0; i < placed.size(); ++i) placed[i].name = names[i];
            best = AtlasLayout{used->width(), used->height(), placed};
        }
    }
    if (!best) {
        throw std::runtime_error("artwork::packAtlas: the pictures do not fit into " +
                                 std::to_string(maxSide) + " by " + std::to_string(maxSide));
    }
    return *best;
}

void savePng(const QImage& image, const std::filesystem::path& file) {
    QImageWriter writer(QString::fromStdString(file.string()), "png");
    // Quality 0 asks Qt for the strongest deflate level.
    writer.setQuality(0);
    // PNG stores straight alpha, while writeAtlas paints on a premultiplied image.
    if (!writer.write(image.convertToFormat(QImage::Format_ARGB32))) {
        throw std::runtime_error("artwork::savePng: cannot write " + file.string() + ": " +
                                 writer.errorString().toStdString());
    }
}

void writeAtlas(const std::filesystem::path& folder, const std::string& name,
                const std::vector<AtlasRegion>& regions, int maxSide, int pixelsPerPoint) {
    std::vector<QSize> sizes;
    std::vector<std::string> names;
    for (const AtlasRegion& r : regions) {
        sizes.push_back(r.image.size());
        names.push_back(r.name);
    }
    const AtlasLayout layout = packAtlas(sizes, names, 1, maxSide);
    QImage atlas(layout.width, layout.height, QImage::Format_ARGB32_Premultiplied);
    atlas.fill(Qt::transparent);
    {
        // The block ends the painter before savePng reads the atlas. Source mode copies pixels
        // with their alpha instead of blending them.
        QPainter p(&atlas);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        for (std::size_t i = 0; i < regions.size(); ++i) {
            p.drawImage(layout.regions[i].x, layout.regions[i].y, regions[i].image);
        }
    }
    std::filesystem::create_directories(folder);
    savePng(atlas, folder / (name + ".png"));
    std::ofstream xml(folder / (name + ".xml"), std::ios::binary);
    xml << "<TextureAtlas imagePath=\"" << name << ".png\"";
    if (pixelsPerPoint > 0) xml << " scale=\"" << pixelsPerPoint << "\"";
    xml << ">\n";
    for (const PlacedRegion& r : layout.regions) {
        xml << "  <SubTexture name=\"" << r.name << "\" x=\"" << r.x << "\" y=\"" << r.y
            << "\" width=\"" << r.width << "\" height=\"" << r.height << "\"/>\n";
    }
    xml << "</TextureAtlas>\n";
    if (!xml) throw std::runtime_error("artwork::writeAtlas: cannot write " + name + ".xml");
}

}  // namespace artwork
