// AppKit: only what shell/backend/cocoa uses.
#pragma once
#import <Foundation/Foundation.h>

// Hand-written declarations of the AppKit classes, enums and constants behind the backend's event
// loop, windows and status item. The shared NSApplication runs the loop and reports to its
// delegate; stop: takes effect only after the loop has handled another event, which is what
// otherEventWithType and postEvent:atStart: can supply. An NSWindow shows one content view and
// tells its own delegate about closing. A status item shows an NSImage, filled from a bitmap, on
// its button and opens an NSMenu whose items message their targets. Selectors and numbers must
// equal the framework's own, because calls go by selector name and enum values are compiled in.
NS_ASSUME_NONNULL_BEGIN

@class NSApplication, NSMenu, NSEvent, NSGraphicsContext, NSImage;

typedef NSString* NSColorSpaceName;
extern NSColorSpaceName const NSDeviceRGBColorSpace;

// Regular gives a Dock icon and a menu bar; Accessory gives neither but still allows windows;
// Prohibited allows no activation at all.
typedef enum : NSInteger {
  NSApplicationActivationPolicyRegular = 0,
  NSApplicationActivationPolicyAccessory = 1,
  NSApplicationActivationPolicyProhibited = 2,
} NSApplicationActivationPolicy;

typedef enum : NSUInteger {
  // Keeps the application running, so a delegate can refuse the system's quit and end the loop in
  // its own way.
  NSTerminateCancel = 0,
  // AppKit then exits the process itself: run does not return, and code placed after it is not
  // reached.
  NSTerminateNow = 1,
  NSTerminateLater = 2,
} NSApplicationTerminateReply;

typedef enum : NSUInteger {
  // Carries no user input, so an event of this type can be posted just to wake the loop.
  NSEventTypeApplicationDefined = 15,
} NSEventType;
// Options (bit masks), as the documentation's NS_OPTIONS types are in C++.
typedef NSUInteger NSEventModifierFlags;
enum : NSUInteger {
  NSEventModifierFlagNone = 0,
};

// Both methods are optional and found by selector at run time: a misspelt one still compiles but
// is not called.
@protocol NSApplicationDelegate <NSObject>
@optional
- (void)applicationDidFinishLaunching:(NSNotification*)notification;
- (NSApplicationTerminateReply)applicationShouldTerminate:(NSApplication*)sender;
@end

@interface NSResponder : NSObject
@end

@interface NSEvent : NSObject
+ (nullable NSEvent*)otherEventWithType:(NSEventType)type
                               location:(NSPoint)location
                          modifierFlags:(NSEventModifierFlags)flags
                              timestamp:(NSTimeInterval)time
                           windowNumber:(NSInteger)wNum
                                context:(nullable NSGraphicsContext*)unusedPassNil
                                subtype:(short)subtype
                                  data1:(NSInteger)d1
                                  data2:(NSInteger)d2;
@end

@interface NSApplication : NSResponder
@property(class, readonly, strong) NSApplication* sharedApplication;
// Weak: the application does not keep its delegate alive, so a strong reference must exist
// elsewhere for as long as the loop runs.
@property(nullable, weak) id<NSApplicationDelegate> delegate;
- (BOOL)setActivationPolicy:(NSApplicationActivationPolicy)activationPolicy;
- (void)run;
- (void)stop:(nullable id)sender;
- (void)postEvent:(NSEvent*)event atStart:(BOOL)atStart;
- (void)activateIgnoringOtherApps:(BOOL)flag;
@end
extern __kindof NSApplication* _Null_unspecified NSApp;

// Options (bit masks), as the documentation's NS_OPTIONS types are in C++.
typedef NSUInteger NSAutoresizingMaskOptions;
// Bits to combine: width and height together are 2 | 16 = 18, which makes a view follow its
// superview's size in both directions.
enum : NSUInteger {
  NSViewNotSizable = 0,
  NSViewWidthSizable = 2,
  NSViewHeightSizable = 16,
};

@interface NSView : NSResponder
@property NSAutoresizingMaskOptions autoresizingMask;
@end

@interface NSButton : NSView
@property(nullable, strong) NSImage* image;
@property(nullable, copy) NSString* toolTip;
@end

// Options (bit masks), as the documentation's NS_OPTIONS types are in C++.
typedef NSUInteger NSWindowStyleMask;
// Bits to combine: titled, closable, miniaturizable and resizable give 1 + 2 + 4 + 8 = 15.
// Borderless is the absence of bits, so it cannot be tested with &.
enum : NSUInteger {
  NSWindowStyleMaskBorderless = 0,
  NSWindowStyleMaskTitled = 1 << 0,
  NSWindowStyleMaskClosable = 1 << 1,
  NSWindowStyleMaskMiniaturizable = 1 << 2,
  NSWindowStyleMaskResizable = 1 << 3,
};

typedef enum : NSUInteger {
  NSBackingStoreBuffered = 2,
} NSBackingStoreType;

// Needed ahead of the class because the delegate protocol and NSWindow name each other.
@class NSWindow;

// windowShouldClose: is asked when the user presses the close button, not when code calls close;
// windowWillClose: comes in both cases.
@protocol NSWindowDelegate <NSObject>
@optional
- (BOOL)windowShouldClose:(NSWindow*)sender;
- (void)windowWillClose:(NSNotification*)notification;
@end

@interface NSWindow : NSResponder
- (instancetype)initWithContentRect:(NSRect)contentRect
                          styleMask:(NSWindowStyleMask)style
                            backing:(NSBackingStoreType)backingStoreType
                              defer:(BOOL)flag;
@property(copy) NSString* title;
@property(nullable, strong) __kindof NSView* contentView;
@property(nullable, weak) id<NSWindowDelegate> delegate;
// YES by default for a window made in code. An owner that keeps its own strong reference under ARC
// must set NO before closing, or the window is released once too often.
@property(getter=isReleasedWhenClosed) BOOL releasedWhenClosed;
// Stays YES while other windows cover this one: it means on screen, not in the user's sight.
@property(getter=isVisible, readonly) BOOL visible;
@property(getter=isMiniaturized, readonly) BOOL miniaturized;
- (void)center;
- (void)makeKeyAndOrderFront:(nullable id)sender;
- (void)orderOut:(nullable id)sender;
- (void)deminiaturize:(nullable id)sender;
- (void)close;
@end

@interface NSImageRep : NSObject
@end

@interface NSBitmapImageRep : NSImageRep
- (nullable instancetype)initWithBitmapDataPlanes:(unsigned char* _Nullable* _Nullable)planes
                                       pixelsWide:(NSInteger)width
                                       pixelsHigh:(NSInteger)height
                                    bitsPerSample:(NSInteger)bps
                                  samplesPerPixel:(NSInteger)spp
                                         hasAlpha:(BOOL)alpha
                                         isPlanar:(BOOL)isPlanar
                                   colorSpaceName:(NSColorSpaceName)colorSpaceName
                                      bytesPerRow:(NSInteger)rBytes
                                     bitsPerPixel:(NSInteger)pBits;
// With NULL planes the rep allocates its own buffer, and pixels are written through this pointer,
// which is valid only while the rep lives. For 8 bits and 4 samples a pixel takes 32 bits, so a
// row of 22 pixels needs at least 88 bytes.
@property(nullable, readonly) unsigned char* bitmapData;
@end

@interface NSImage : NSObject
- (instancetype)initWithSize:(NSSize)size;
- (void)addRepresentation:(NSImageRep*)imageRep;
@end

@interface NSMenuItem : NSObject
- (instancetype)initWithTitle:(NSString*)string action:(nullable SEL)selector keyEquivalent:(NSString*)charCode;
// Weak, so the menu does not keep its target alive; with nil the action is looked for along the
// responder chain.
@property(nullable, weak) id target;
// Held strongly, so it can carry an item's identity to an action shared by several items.
@property(nullable, strong) id representedObject;
@end

@interface NSMenu : NSObject
- (instancetype)initWithTitle:(NSString*)title;
// While this is YES, AppKit decides by itself which items are enabled, by whether a target
// responds to the action.
@property BOOL autoenablesItems;
- (void)addItem:(NSMenuItem*)newItem;
@end

@interface NSStatusBarButton : NSButton
@end

@interface NSStatusItem : NSObject
@property(nullable, readonly, strong) NSStatusBarButton* button;
// Once a menu is set, a click on the button opens it instead of sending the button's action.
@property(nullable, strong) NSMenu* menu;
@end

static const CGFloat NSVariableStatusItemLength = -1;

// The bar does not keep the item it returns alive: the caller must hold it, or the icon
// disappears.
@interface NSStatusBar : NSObject
@property(class, readonly, strong) NSStatusBar* systemStatusBar;
- (NSStatusItem*)statusItemWithLength:(CGFloat)length;
- (void)removeStatusItem:(NSStatusItem*)item;
@end

@interface NSWorkspace : NSObject
@property(class, readonly, strong) NSWorkspace* sharedWorkspace;
- (BOOL)openURL:(NSURL*)url;
@end

NS_ASSUME_NONNULL_END
