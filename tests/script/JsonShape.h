// The shape of a JSON text with its members in their written order, which
// QJsonObject forgets: used to check that a state line has every field, in
// the documented order, with the documented kind of value.
#pragma once

#include <QByteArray>
#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace glimmet::test {

struct JsonShape {
    enum Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Null;
    std::vector<std::pair<std::string, JsonShape>> members; // Object, in order
    std::vector<JsonShape> items;                           // Array
};

// Parses `text` (one JSON value); false when it is not well-formed JSON.
bool parseShape(const QByteArray &text, JsonShape &out);

// Compares `actual` with the model `expected`: an object has exactly the
// model's keys in the model's order; every array item has the shape of the
// model's first item (an empty model array accepts any items); a model null
// also accepts a string. Returns the first difference as "path: what", or
// an empty text when the shapes agree.
QString shapeDifference(const JsonShape &expected, const JsonShape &actual, const QString &path = QString());

} // namespace glimmet::test
