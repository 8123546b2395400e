/*
 * Builds the driver's state line from the window, the platform and a list of messages, all taken
 * by const reference. stateJson opens the outer object and, for each nested part, writes the key
 * and then passes the one JsonWriter to a helper, which writes the value that key is waiting for.
 * The helpers share nothing but the writer, so each must close what it opens, or the parts after
 * it land at the wrong depth. writePlace is the exception: it adds members to an object its caller
 * has open. Styled pages are left to writeStyled.
 */
#include "platform/headless/StateJson.h"

#include "app/MainWindow.h"
#include "page/History.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/JsonWriter.h"
#include "platform/headless/StyledJson.h"
#include "tools/ToolWindows.h"

namespace glimmet {

namespace {

// An empty list still gives an array, so a reader need not test for a missing value. The caller
// has written the key.
void writeTexts(JsonWriter &j, const QStringList &texts)
{
    j.beginArray();
    for (const QString &t : texts)
        j.value(t);
    j.endArray();
}

// Opens no object of its own: call it between beginObject and endObject, where its four members
// join the caller's.
void writePlace(JsonWriter &j, const Control &c)
{
    j.key("left").value(c.left());
    j.key("top").value(c.top());
    j.key("width").value(c.width());
    j.key("height").value(c.height());
}

void writeWindow(JsonWriter &j, const WindowModel &win)
{
    j.beginObject();
    j.key("left").value(win.left());
    j.key("top").value(win.top());
    j.key("width").value(win.width());
    j.key("height").value(win.height());
    j.key("scalewidth").value(win.scaleWidth());
    j.key("scaleheight").value(win.scaleHeight());
    j.endObject();
}

void writeFields(JsonWriter &j, const MainWindow &w)
{
    const ViewerState &s = w.state;
    j.beginObject();
    j.key("docfile").value(s.docfile);
    j.key("guidefile").value(s.guidefile);
    j.key("guidedir").value(s.guidedir);
    j.key("nodename").value(s.nodename);
    // The casts settle which form of value() is used, whatever integer type the counters have.
    j.key("linecount").value(int(s.linecount));
    j.key("linkcount").value(int(s.linkcount));
    // A number, unlike the plain truth values elsewhere in the object, so a reader that compares
    // it with true never matches.
    j.key("nodeguard").value(s.nodeguard ? -1 : 0);
    j.key("thefilename").value(w.vars.thefilename);
    j.key("apppath").value(w.vars.AppPath);
    j.key("lastsearch").value(w.vars.lastsearch);
    j.key("lastfound").value(w.vars.lastfound);
    j.key("vislines").value(w.vars.vislines);
    j.endObject();
}

void writeHistory(JsonWriter &j, const History &h)
{
    j.beginObject();
    j.key("entries");
    writeTexts(j, h.entries());
    j.key("position").value(h.position());
    j.endObject();
}

// Text, selection and font are written whether or not the box is visible, so a reader must look at
// `visible` to know what is on view.
void writeTextBox(JsonWriter &j, const TextBox &tb)
{
    j.beginObject();
    j.key("visible").value(tb.visible());
    j.key("text").value(tb.text());
    j.key("selstart").value(tb.selStart());
    j.key("sellength").value(tb.selLength());
    j.key("font");
    j.beginObject();
    j.key("name").value(tb.font().name);
    j.key("size").value(tb.font().size);
    j.key("charset").value(tb.font().charset);
    j.key("bold").value(tb.font().bold);
    j.endObject();
    j.key("rightmargin").value(tb.rightMargin());
    writePlace(j, tb);
    j.endObject();
}

void writeLabel1(JsonWriter &j, const Label &l)
{
    j.beginObject();
    j.key("visible").value(l.visible());
    j.key("caption").value(l.caption());
    writePlace(j, l);
    j.endObject();
}

// Gives no place, unlike writeLabel1; a reader finds no left or top under label2.
void writeLabel2(JsonWriter &j, const Label &l)
{
    j.beginObject();
    j.key("visible").value(l.visible());
    j.key("caption").value(l.caption());
    j.endObject();
}

void writeScrollBar(JsonWriter &j, const ScrollBar &sb)
{
    j.beginObject();
    j.key("visible").value(sb.visible());
    j.key("enabled").value(sb.enabled());
    j.key("max").value(sb.max());
    j.key("value").value(sb.value());
    // Spelled out because writePlace would add a width, which this object does not have.
    j.key("left").value(sb.left());
    j.key("top").value(sb.top());
    j.key("height").value(sb.height());
    j.endObject();
}

void writeVisibleOnly(JsonWriter &j, const Control &c)
{
    j.beginObject();
    j.key("visible").value(c.visible());
    j.endObject();
}

void writeImage(JsonWriter &j, const ImageControl &img)
{
    j.beginObject();
    j.key("visible").value(img.visible());
    j.key("stretch").value(img.stretch());
    j.key("picture");
    // Without a picture there is no path to ask for, but the key is already written and still
    // needs a value, hence the null.
    if (img.picture())
        j.value(img.picture()->path());
    else
        j.null();
    writePlace(j, img);
    j.endObject();
}

// Hidden buttons are written too, so an element's index is the button's index: button 5 is the
// sixth element even when 0 to 4 are hidden. writeSlots walks an array of the same length in the
// same way, so equal indexes can be paired.
void writeButtons(JsonWriter &j, const std::array<Button, kLinkButtons> &buttons)
{
    j.beginArray();
    for (const Button &b : buttons) {
        j.beginObject();
        j.key("visible").value(b.visible());
        j.key("caption").value(b.caption());
        writePlace(j, b);
        j.endObject();
    }
    j.endArray();
}

void writeSlots(JsonWriter &j, const std::array<LinkSlot, kLinkButtons> &linkslots)
{
    j.beginArray();
    for (const LinkSlot &s : linkslots) {
        j.beginObject();
        j.key("target").value(s.target);
        // The number stored in the slot, read apart from the button's own top that writeButtons
        // reports.
        j.key("top").value(qint64(s.top));
        j.endObject();
    }
    j.endArray();
}

// Items carry no caption, so their index is all that identifies them; skipping a hidden or
// disabled item would shift those after it.
void writeMenuItems(JsonWriter &j, const Menu &m)
{
    j.beginArray();
    for (int i = 0; i < m.count(); ++i) {
        const MenuItem &item = m.item(i);
        j.beginObject();
        j.key("visible").value(item.visible());
        j.key("enabled").value(item.enabled());
        j.key("checked").value(item.checked());
        j.endObject();
    }
    j.endArray();
}

void writeMenus(JsonWriter &j, const MainWindow &w)
{
    j.beginObject();
    j.key("file");
    writeMenuItems(j, w.mnuFile);
    j.key("edit");
    // Only this menu reports its own visibility, so it is an object with the items one level down:
    // menus.edit.items, but menus.file.
    j.beginObject();
    j.key("visible").value(w.mnuEdit.visible());
    j.key("items");
    writeMenuItems(j, w.mnuEdit);
    j.endObject();
    j.key("options");
    writeMenuItems(j, w.mnuOptions);
    j.key("help");
    writeMenuItems(j, w.mnuHelp);
    j.endObject();
}

void writeWindows(JsonWriter &j, const MainWindow &w)
{
    j.beginObject();
    j.key("find").value(w.findDialog.open);
    j.key("about").value(w.aboutWindow.open);
    j.key("help").value(w.helpWindow.open);
    // Decided by the open flag and not by the caption, so text still held by the label of a closed
    // window does not show.
    j.key("aboutversion").value(w.aboutWindow.open ? w.aboutWindow.versionLine.caption() : QString());
    j.endObject();
}

} // namespace

// The order of the keys here is the order the header promises; a new member needs its place in
// both. Every key must be followed at once by one value, be it a direct value() or a helper's.
QByteArray stateJson(const MainWindow &w, const HeadlessPlatform &host, const QStringList &messages)
{
    JsonWriter j;
    j.beginObject();
    j.key("title").value(w.window.caption());
    j.key("ended").value(w.ended());
    j.key("messages");
    writeTexts(j, messages);
    j.key("window");
    writeWindow(j, w.window);
    j.key("fields");
    writeFields(j, w);
    j.key("history");
    writeHistory(j, w.List1);
    j.key("tb");
    writeTextBox(j, w.tb);
    j.key("label1");
    writeLabel1(j, w.Label1);
    j.key("label2");
    writeLabel2(j, w.Label2);
    j.key("sb");
    writeScrollBar(j, w.sb);
    j.key("frame1");
    writeVisibleOnly(j, w.Frame1);
    j.key("image1");
    writeImage(j, w.Image1);
    j.key("frame2");
    writeVisibleOnly(j, w.Frame2);
    j.key("buttons");
    writeButtons(j, w.CmdBtn);
    j.key("slots");
    writeSlots(j, w.state.linkslots);
    j.key("menus");
    writeMenus(j, w);
    j.key("windows");
    writeWindows(j, w);
    j.key("clipboard").value(host.clipboardText);
    j.key("printed");
    // The whole list as the host holds it; nothing here empties it, so a page stays in later state
    // lines for as long as the host keeps it.
    writeTexts(j, host.printed);
    j.key("styled");
    // The key can be written without asking first, since writeStyled writes a null itself when
    // there is no page.
    writeStyled(j, w.styled);
    j.endObject();
    return j.text();
}

} // namespace glimmet
