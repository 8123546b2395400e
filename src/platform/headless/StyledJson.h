// The `styled` member of the script driver's state: the styled guide page on
// view, or null when none is.
//
// {kind, file, node, title, wrap, line, paragraphs, links, nav, history,
//  selection}: kind "node", "text" or "picture"; paragraphs {align, indent,
// firstindent, wrap, tabs, runs}, each run {text, bold, italic, underline,
// fg, bg, link}; pens by name ("background" also for back) or "pen N";
// links {label, kind, target, line, file, node} with file and node null when
// the link goes nowhere (node null for a file shown whole); nav {main,
// contents, index, help, prev, next}, each {file, node} or null; history
// {entries: [{file, node, line}], position}; selection {start, length} in
// UTF-16 units of the shown text.
#pragma once

namespace glimmet {

class JsonWriter;
class StyledPages;

// Writes the member's value (null, or the page's object) as the next value.
void writeStyled(JsonWriter &j, const StyledPages &styled);

} // namespace glimmet
