/*
 * Builds the bytes of an IFF picture in memory, from the inside out. body turns the pixel values
 * into rows, packed if asked; iffChunks puts them after the header and the optional colour chunks,
 * and writeIff wraps the result in a FORM. The steps are callable on their own, so a test can put
 * together a file with other chunks. Header fields are written as given, and values must hold
 * width times height entries, as must mask unless it is empty.
 */
#include "IffWriter.h"

namespace glimmet::test {

namespace {

// High byte first, as IFF wants: 0x1234 gives 12 34. Bits above the low 16 are dropped.
void put16(QByteArray &out, int v)
{
    out.append(char((v >> 8) & 0xff));
    out.append(char(v & 0xff));
}

void put32(QByteArray &out, quint32 v)
{
    put16(out, int(v >> 16));
    put16(out, int(v & 0xffff));
}

// ByteRun1: runs of three or more equal bytes repeated, the rest literal.
QByteArray packRow(const QByteArray &row)
{
    QByteArray out;
    qsizetype i = 0;
    while (i < row.size()) {
        qsizetype run = 1;
        while (i + run < row.size() && run < 128 && row[i + run] == row[i])
            ++run;
        // A repeat is stored as 257 - run and the byte: 3 equal bytes give 254, and the longest
        // run, 128, gives 129. Two equal bytes go into a literal.
        if (run >= 3) {
            out.append(char(257 - run));
            out.append(row[i]);
            i += run;
            continue;
        }
        qsizetype literal = 0;
        while (i + literal < row.size() && literal < 128) {
            const qsizetype j = i + literal;
            // Stops the literal where a run of three begins. There is none at i itself, so literal
            // is at least 1 and the outer loop moves on. A A B B B packs to 1 A A 254 B.
            if (j + 2 < row.size() && row[j] == row[j + 1] && row[j] == row[j + 2])
                break;
            ++literal;
        }
        out.append(char(literal - 1));
        out.append(row.mid(i, literal));
        i += literal;
    }
    return out;
}

QByteArray planeRow(const IffPicture &p, int y, int plane)
{
    // A row fills whole 16-bit words: width 3 takes 2 bytes, width 17 takes 4.
    QByteArray row(((p.width + 15) / 16) * 2, '\0');
    for (int x = 0; x < p.width; ++x) {
        const size_t at = size_t(y) * size_t(p.width) + size_t(x);
        // The plane after the last colour plane is the mask.
        const bool bit = plane < p.planes ? (p.values[at] >> plane) & 1 : (p.mask.empty() || p.mask[at]);
        // The leftmost pixel is the highest bit, so x = 10 sets 0x20 in byte 1.
        if (bit)
            row[x / 8] = char(uchar(row[x / 8]) | (0x80 >> (x % 8)));
    }
    return row;
}

QByteArray body(const IffPicture &p)
{
    QByteArray out;
    const bool chunky = p.formType == "PBM ";
    for (int y = 0; y < p.height; ++y) {
        std::vector<QByteArray> rows;
        if (chunky) {
            QByteArray row(p.width + (p.width & 1), '\0');
            for (int x = 0; x < p.width; ++x)
                row[x] = char(p.values[size_t(y) * size_t(p.width) + size_t(x)]);
            rows.push_back(row);
        } else {
            const int planeRows = p.planes + (p.masking == 1 ? 1 : 0);
            for (int plane = 0; plane < planeRows; ++plane)
                rows.push_back(planeRow(p, y, plane));
        }
        // Each row of each plane is packed by itself, so no run crosses a row end.
        for (const QByteArray &row : rows)
            out.append(p.compression == 1 ? packRow(row) : row);
    }
    return out;
}

} // namespace

// The length leaves out the pad byte: 3 bytes of data give length 3 and 12 bytes in all. id must
// have at least four characters.
QByteArray iffChunk(const char *id, const QByteArray &data)
{
    QByteArray out(id, 4);
    put32(out, quint32(data.size()));
    out.append(data);
    if (data.size() & 1)
        out.append('\0');
    return out;
}

QByteArray iffHeader(const IffPicture &p)
{
    QByteArray bmhd;
    put16(bmhd, p.width);
    put16(bmhd, p.height);
    put32(bmhd, 0); // x, y
    bmhd.append(char(p.planes));
    bmhd.append(char(p.masking));
    bmhd.append(char(p.compression));
    bmhd.append(char(p.flags));
    put16(bmhd, p.transparentColour);
    bmhd.append(char(1)); // aspect 1:1
    bmhd.append(char(1));
    put16(bmhd, p.width);
    put16(bmhd, p.height);
    return iffChunk("BMHD", bmhd);
}

QByteArray iffChunks(const IffPicture &p)
{
    QByteArray out = iffHeader(p);
    if (p.cmap) {
        QByteArray cmap;
        for (QRgb c : *p.cmap) {
            cmap.append(char(qRed(c)));
            cmap.append(char(qGreen(c)));
            cmap.append(char(qBlue(c)));
        }
        out += iffChunk("CMAP", cmap);
    }
    if (p.camg) {
        QByteArray camg;
        put32(camg, *p.camg);
        out += iffChunk("CAMG", camg);
    }
    return out + iffChunk("BODY", body(p));
}

QByteArray iffForm(const QByteArray &type, const QByteArray &chunks)
{
    QByteArray out("FORM");
    // The length counts the four type bytes and the chunks, but not "FORM" or itself.
    put32(out, quint32(4 + chunks.size()));
    return out + type + chunks;
}

QByteArray writeIff(const IffPicture &picture)
{
    return iffForm(picture.formType, iffChunks(picture));
}

} // namespace glimmet::test
