// Foundation, Grand Central Dispatch and the Objective-C runtime: only what shell/backend/cocoa uses.
#pragma once
#include <stddef.h>
#include <stdint.h>

// Supplies the base types, object classes and Grand Central Dispatch calls that the AppKit,
// ServiceManagement and WebKit declarations build on. The macros and scalar types come first
// because the later declarations are written with them. Text, data, URLs and errors pass between
// C++ and the frameworks as the object classes, while the dispatch part carries work to the main
// queue and turns signals into blocks run there. Struct layouts, constants and selectors have to
// agree with the system's own, since both sides use them without conversion.
#define NS_ASSUME_NONNULL_BEGIN _Pragma("clang assume_nonnull begin")
// Between the two macros a pointer without a mark counts as nonnull, so the exceptions must say
// nullable. This guides compiler warnings only; nothing is checked at run time.
#define NS_ASSUME_NONNULL_END _Pragma("clang assume_nonnull end")
// When the deployment target is older than the given version, clang warns about uses outside an
// @available check.
#define LUNVAR_AVAILABLE(version) __attribute__((availability(macos, introduced = version)))
#define nil nullptr

// Only the low eight bits survive a conversion: a mask result of 256 becomes 0, that is NO.
// Compare with zero before storing such a value.
typedef signed char BOOL;
#define YES ((BOOL)1)
#define NO ((BOOL)0)
typedef long NSInteger;
// Unsigned: subtracting below zero wraps to a huge value.
typedef unsigned long NSUInteger;
typedef double CGFloat;
// In seconds, with fractions.
typedef double NSTimeInterval;
typedef NSUInteger NSStringEncoding;
enum : NSStringEncoding { NSUTF8StringEncoding = 4 };

// These structs go to the frameworks by value, so the order and type of their fields must stay.
struct CGPoint { CGFloat x; CGFloat y; };
struct CGSize { CGFloat width; CGFloat height; };
struct CGRect { struct CGPoint origin; struct CGSize size; };
typedef struct CGPoint CGPoint;
typedef struct CGSize CGSize;
typedef struct CGRect CGRect;
// Plain aliases, so an NSRect can be passed where a CGRect is asked for, as in WKWebView's
// initializer.
typedef CGPoint NSPoint;
typedef CGSize NSSize;
typedef CGRect NSRect;
static inline NSPoint NSMakePoint(CGFloat x, CGFloat y) { NSPoint p = {x, y}; return p; }
static inline NSSize NSMakeSize(CGFloat w, CGFloat h) { NSSize s = {w, h}; return s; }
// The last two arguments are a size, not a corner: (10, 20, 800, 600) ends at x = 810 and y = 620.
static inline NSRect NSMakeRect(CGFloat x, CGFloat y, CGFloat w, CGFloat h) { NSRect r = {{x, y}, {w, h}}; return r; }

NS_ASSUME_NONNULL_BEGIN

@class NSString;

// isKindOfClass: also accepts subclasses and gives NO on nil, which suits values that arrive as a
// bare id.
@protocol NSObject
- (BOOL)isKindOfClass:(Class)aClass;
@end

__attribute__((objc_root_class))
@interface NSObject <NSObject>
+ (instancetype)alloc;
+ (instancetype)new;
+ (Class)class;
- (instancetype)init;
@end

@interface NSString : NSObject
+ (nullable instancetype)stringWithUTF8String:(const char*)nullTerminatedCString;
- (nullable instancetype)initWithBytes:(const void*)bytes length:(NSUInteger)len encoding:(NSStringEncoding)encoding;
// The buffer belongs to the string, so copy it to keep it. On a nil string the result is NULL,
// from which a std::string must not be built.
@property(nullable, readonly) const char* UTF8String __attribute__((objc_returns_inner_pointer));
@end

@interface NSNumber : NSObject
+ (NSNumber*)numberWithInteger:(NSInteger)value;
@end

@interface NSArray<__covariant ObjectType> : NSObject
@end

@interface NSSet<__covariant ObjectType> : NSObject
+ (instancetype)setWithObject:(ObjectType)object;
@end

@interface NSDictionary<__covariant KeyType, __covariant ObjectType> : NSObject
+ (instancetype)dictionaryWithObjects:(const ObjectType _Nonnull[_Nullable])objects
                              forKeys:(const KeyType _Nonnull[_Nullable])keys
                                count:(NSUInteger)cnt;
// Clang turns an @{key: value} literal into this count-taking call, so the literal compiles only
// while it is declared.
@end

@interface NSMutableDictionary<KeyType, ObjectType> : NSDictionary<KeyType, ObjectType>
+ (instancetype)dictionary;
- (void)setObject:(ObjectType)anObject forKeyedSubscript:(KeyType)key;
// The method behind dict[key] = value.
@end

@interface NSData : NSObject
+ (instancetype)dataWithBytes:(nullable const void*)bytes length:(NSUInteger)length;
// Not NUL-terminated: read it together with length, and only while the data object lives.
@property(readonly) const void* bytes __attribute__((objc_returns_inner_pointer));
@property(readonly) NSUInteger length;
@end

@interface NSDate : NSObject
@property(class, readonly, copy) NSDate* distantPast;
@end

@interface NSURL : NSObject
+ (nullable instancetype)URLWithString:(NSString*)URLString;
@property(nullable, readonly, copy) NSString* absoluteString;
// Percent escapes are decoded and the query is left out: a path written /a%20b?x=1 gives "/a b".
@property(nullable, readonly, copy) NSString* path;
@end

@interface NSURLRequest : NSObject
+ (instancetype)requestWithURL:(NSURL*)URL;
@property(nullable, readonly, copy) NSURL* URL;
@end

@interface NSURLResponse : NSObject
@end

@interface NSHTTPURLResponse : NSURLResponse
- (nullable instancetype)initWithURL:(NSURL*)url
                          statusCode:(NSInteger)statusCode
                         HTTPVersion:(nullable NSString*)HTTPVersion
                        headerFields:(nullable NSDictionary<NSString*, NSString*>*)headerFields;
@end

typedef NSString* NSErrorDomain;
extern NSErrorDomain const NSURLErrorDomain;
// The userInfo key whose text localizedDescription returns.
extern NSString* const NSLocalizedDescriptionKey;
// Codes have meaning only together with their domain, here NSURLErrorDomain.
enum : NSInteger {
  NSURLErrorFileDoesNotExist = -1100,
  NSURLErrorNoPermissionsToReadFile = -1102,
};

@interface NSError : NSObject
+ (instancetype)errorWithDomain:(NSErrorDomain)domain
                           code:(NSInteger)code
                       userInfo:(nullable NSDictionary<NSString*, id>*)dict;
@property(readonly, copy) NSString* localizedDescription;
@end

typedef NSUInteger NSJSONWritingOptions;  // NS_OPTIONS: in C++ a plain NSUInteger with its own constants

// Check isValidJSONObject: first: for an object it cannot convert, dataWithJSONObject: raises an
// exception instead of filling in error.
@interface NSJSONSerialization : NSObject
+ (BOOL)isValidJSONObject:(id)obj;
+ (nullable NSData*)dataWithJSONObject:(id)obj options:(NSJSONWritingOptions)opt error:(NSError**)error;
@end

@interface NSUUID : NSObject
- (instancetype)initWithUUIDBytes:(const unsigned char[_Nullable 16])bytes;
@end

@interface NSNotification : NSObject
@end

@interface NSThread : NSObject
@property(class, readonly) BOOL isMainThread;
@end

// Grand Central Dispatch.
typedef struct dispatch_queue_s* dispatch_queue_t;
// Declared as a plain C pointer, so ARC neither retains nor releases it.
typedef struct dispatch_source_s* dispatch_source_t;
typedef const struct dispatch_source_type_s* dispatch_source_type_t;
typedef void (^dispatch_block_t)(void);
extern struct dispatch_queue_s _dispatch_main_q;
static inline dispatch_queue_t dispatch_get_main_queue(void) { return &_dispatch_main_q; }
// Returns at once; the block is copied and runs later, even when the caller is already on the main
// thread. Main-queue blocks run one at a time, in the order queued.
void dispatch_async(dispatch_queue_t queue, dispatch_block_t block);
extern const struct dispatch_source_type_s _dispatch_source_type_signal;
#define DISPATCH_SOURCE_TYPE_SIGNAL (&_dispatch_source_type_signal)
// A source starts suspended: set its handler, then resume it. For a signal source the handle is
// the signal number and the mask is 0. The signal's default action still applies unless the
// process ignores it separately.
dispatch_source_t dispatch_source_create(dispatch_source_type_t type, uintptr_t handle, uintptr_t mask,
                                         dispatch_queue_t queue);
void dispatch_source_set_event_handler(dispatch_source_t source, dispatch_block_t handler);
// Stops further handler calls but does not interrupt one already running.
void dispatch_source_cancel(dispatch_source_t source);
void dispatch_resume(dispatch_source_t object);

NS_ASSUME_NONNULL_END
