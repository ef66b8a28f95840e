#pragma once
// The current objects the window and the modules share: the foil with its polar and operating
// point, and the wing or plane with its polar and point. Whoever changes one (a selection box, a
// command, a deletion) changes it here, and everyone who shows it (the window's boxes, the other
// modules) follows the signal instead of being told by each writer.

#include <QObject>

class Foil;
class Polar;
class OpPoint;
class Plane;
class Wing;
class WPolar;
class WOpp;
class PlaneOpp;

class Selection : public QObject
{
    Q_OBJECT
public:
    enum Item { FoilItem, PolarItem, OppItem, PlaneItem, WingItem, WPolarItem, WOppItem, POppItem, ItemCount };
    Q_ENUM(Item)

    explicit Selection(QObject *parent = nullptr) : QObject(parent) {}

    // The item a type of object is current as.
    template <class T> static constexpr Item itemOf();

    template <class T> T *get() const { return static_cast<T *>(m_items[itemOf<T>()]); }
    // Emits changed() when the object is another than the current one.
    template <class T> void set(T *object) { assign(itemOf<T>(), object); }

    Foil *foil() const;
    Polar *polar() const;
    OpPoint *opp() const;
    Plane *plane() const;
    Wing *wing() const;
    WPolar *wpolar() const;
    WOpp *wopp() const;
    PlaneOpp *popp() const;

    // Nothing current (a new or closed project).
    void clear();

signals:
    void changed(Selection::Item item);

private:
    void assign(Item item, void *object);
    void *m_items[ItemCount] = {};
};

template <> constexpr Selection::Item Selection::itemOf<Foil>() { return FoilItem; }
template <> constexpr Selection::Item Selection::itemOf<Polar>() { return PolarItem; }
template <> constexpr Selection::Item Selection::itemOf<OpPoint>() { return OppItem; }
template <> constexpr Selection::Item Selection::itemOf<Plane>() { return PlaneItem; }
template <> constexpr Selection::Item Selection::itemOf<Wing>() { return WingItem; }
template <> constexpr Selection::Item Selection::itemOf<WPolar>() { return WPolarItem; }
template <> constexpr Selection::Item Selection::itemOf<WOpp>() { return WOppItem; }
template <> constexpr Selection::Item Selection::itemOf<PlaneOpp>() { return POppItem; }

inline Foil *Selection::foil() const { return get<Foil>(); }
inline Polar *Selection::polar() const { return get<Polar>(); }
inline OpPoint *Selection::opp() const { return get<OpPoint>(); }
inline Plane *Selection::plane() const { return get<Plane>(); }
inline Wing *Selection::wing() const { return get<Wing>(); }
inline WPolar *Selection::wpolar() const { return get<WPolar>(); }
inline WOpp *Selection::wopp() const { return get<WOpp>(); }
inline PlaneOpp *Selection::popp() const { return get<PlaneOpp>(); }

// Where a module finds the selection it works on (its window's, or its own without one).
class SelectionSource
{
public:
    virtual ~SelectionSource() = default;
    virtual Selection &selection() const = 0;
};

// A module's name for one current object: it reads and writes the shared selection, so that a
// module's "curWing = wing" is seen by the boxes and the other modules.
template <class T> class Current
{
public:
    explicit Current(const SelectionSource &source) : m_source(source) {}
    Current(const Current &) = delete;

    operator T *() const { return m_source.selection().template get<T>(); }
    T *operator->() const { return *this; }
    Current &operator=(T *object)
    {
        m_source.selection().template set<T>(object);
        return *this;
    }
    Current &operator=(const Current &other) { return *this = static_cast<T *>(other); }

private:
    const SelectionSource &m_source;
};
