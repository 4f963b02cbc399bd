// WebKit (WKWebView): only what shell/backend/cocoa uses.
#pragma once
#import <AppKit/AppKit.h>

// Declares the web view and what surrounds it: configuration, scripts, content rules, custom
// schemes, data stores and delegates. The configuration is completed first, because WKWebView
// copies it when created; the content controller stays shared, so scripts and rules can still be
// added through it before a load. Page messages reach a handler in a named content world, and
// evaluateJavaScript goes the other way. Rule compilation, data removal and script evaluation
// finish later through completion handlers, so a step that depends on one belongs inside its
// handler.
NS_ASSUME_NONNULL_BEGIN

@class WKWebView, WKWebViewConfiguration, WKUserContentController, WKNavigation, WKWindowFeatures;

// Worlds share the page's DOM but not their JavaScript variables. The same name gives the same
// world again.
LUNVAR_AVAILABLE(11.0)
@interface WKContentWorld : NSObject
@property(class, readonly) WKContentWorld* pageWorld;
+ (WKContentWorld*)worldWithName:(NSString*)name;
@end

@interface WKSecurityOrigin : NSObject
@property(readonly, copy) NSString* protocol;
@property(readonly, copy) NSString* host;
// 0 when the origin uses its scheme's default port: an https page without an explicit port gives
// 0, not 443.
@property(readonly) NSInteger port;
@end

@interface WKFrameInfo : NSObject
@property(readonly, getter=isMainFrame) BOOL mainFrame;
@property(readonly, copy) NSURLRequest* request;
// Filled in by WebKit, unlike the message body, which the sending script chooses.
@property(readonly) WKSecurityOrigin* securityOrigin;
@end

@interface WKScriptMessage : NSObject
@property(readonly, copy) id body;
// Weak, so it can be nil by the time the message is handled.
@property(nullable, readonly, weak) WKWebView* webView;
@property(readonly, copy) WKFrameInfo* frameInfo;
@end

LUNVAR_AVAILABLE(11.0)
@protocol WKScriptMessageHandlerWithReply <NSObject>
- (void)userContentController:(WKUserContentController*)userContentController
      didReceiveScriptMessage:(WKScriptMessage*)message
                 replyHandler:(void (^)(id _Nullable reply, NSString* _Nullable errorMessage))replyHandler;
// Call the reply handler once for each message: an error message rejects the script's promise,
// otherwise the reply resolves it.
@end

typedef enum : NSInteger {
  // Runs before the page's own scripts, so what it defines is there when they start.
  WKUserScriptInjectionTimeAtDocumentStart = 0,
  WKUserScriptInjectionTimeAtDocumentEnd = 1,
} WKUserScriptInjectionTime;

@interface WKUserScript : NSObject
- (instancetype)initWithSource:(NSString*)source
                 injectionTime:(WKUserScriptInjectionTime)injectionTime
              forMainFrameOnly:(BOOL)forMainFrameOnly
                inContentWorld:(WKContentWorld*)contentWorld LUNVAR_AVAILABLE(11.0);
@end

@interface WKContentRuleList : NSObject
@property(readonly, copy) NSString* identifier;
@end

@interface WKContentRuleListStore : NSObject
+ (instancetype)defaultStore;
- (void)compileContentRuleListForIdentifier:(NSString*)identifier
                     encodedContentRuleList:(NSString*)encodedContentRuleList
                          completionHandler:(void (^)(WKContentRuleList* _Nullable ruleList,
                                                      NSError* _Nullable error))completionHandler;
// The completion handler receives a list or an error; a list has no effect until it is added to a
// content controller.
@end

@interface WKUserContentController : NSObject
- (void)addUserScript:(WKUserScript*)userScript;
- (void)addContentRuleList:(WKContentRuleList*)contentRuleList;
- (void)addScriptMessageHandlerWithReply:(id<WKScriptMessageHandlerWithReply>)scriptMessageHandlerWithReply
                            contentWorld:(WKContentWorld*)contentWorld
                                    name:(NSString*)name LUNVAR_AVAILABLE(11.0);
// The name is visible to scripts of the given world only, and adding it twice in one world raises
// an exception. The controller holds the handler strongly, so a handler that owns the web view
// would form a cycle.
@end

@protocol WKURLSchemeTask <NSObject>
@property(readonly, copy) NSURLRequest* request;
- (void)didReceiveResponse:(NSURLResponse*)response;
- (void)didReceiveData:(NSData*)data;
- (void)didFinish;
- (void)didFailWithError:(NSError*)error;
// The order is response, then data in any number of pieces, then finish; didFailWithError: ends
// the task instead.
@end

@protocol WKURLSchemeHandler <NSObject>
- (void)webView:(WKWebView*)webView startURLSchemeTask:(id<WKURLSchemeTask>)urlSchemeTask;
- (void)webView:(WKWebView*)webView stopURLSchemeTask:(id<WKURLSchemeTask>)urlSchemeTask;
// After stopURLSchemeTask: the task must not be messaged again, or WebKit raises an exception;
// late results have to be dropped.
@end

@interface WKWebsiteDataStore : NSObject
+ (WKWebsiteDataStore*)defaultDataStore;
+ (WKWebsiteDataStore*)dataStoreForIdentifier:(NSUUID*)identifier LUNVAR_AVAILABLE(14.0);
- (void)removeDataOfTypes:(NSSet<NSString*>*)dataTypes
            modifiedSince:(NSDate*)date
        completionHandler:(void (^)(void))completionHandler;
// The same identifier opens the same persistent store in a later run. Passing distantPast as the
// date removes the given types whatever their age.
@end

extern NSString* const WKWebsiteDataTypeServiceWorkerRegistrations;

@interface WKWebViewConfiguration : NSObject
@property(strong) WKUserContentController* userContentController;
@property(strong) WKWebsiteDataStore* websiteDataStore;
- (void)setURLSchemeHandler:(nullable id<WKURLSchemeHandler>)urlSchemeHandler forURLScheme:(NSString*)urlScheme;
// Raises an exception for a scheme WebKit handles itself, such as https, and for one registered
// twice.
@end

@interface WKNavigationAction : NSObject
@property(readonly, copy) NSURLRequest* request;
@end

@interface WKWindowFeatures : NSObject
@end

@interface WKNavigation : NSObject
@end

typedef enum : NSInteger {
  WKNavigationActionPolicyCancel = 0,
  WKNavigationActionPolicyAllow = 1,
} WKNavigationActionPolicy;

// The decision handler must be called once on every path, or WebKit raises an exception.
// didCommitNavigation: comes when the new document starts to replace the old one, before
// didFinishNavigation:.
@protocol WKNavigationDelegate <NSObject>
@optional
- (void)webView:(WKWebView*)webView
    decidePolicyForNavigationAction:(WKNavigationAction*)navigationAction
                    decisionHandler:(void (^)(WKNavigationActionPolicy))decisionHandler;
- (void)webView:(WKWebView*)webView didCommitNavigation:(null_unspecified WKNavigation*)navigation;
- (void)webView:(WKWebView*)webView didFinishNavigation:(null_unspecified WKNavigation*)navigation;
- (void)webViewWebContentProcessDidTerminate:(WKWebView*)webView;
@end

@protocol WKUIDelegate <NSObject>
@optional
- (nullable WKWebView*)webView:(WKWebView*)webView
    createWebViewWithConfiguration:(WKWebViewConfiguration*)configuration
               forNavigationAction:(WKNavigationAction*)navigationAction
                    windowFeatures:(WKWindowFeatures*)windowFeatures;
// Returning nil opens no window; a view that is returned must have been created with the
// configuration passed in.
@end

@interface WKWebView : NSView
- (instancetype)initWithFrame:(CGRect)frame configuration:(WKWebViewConfiguration*)configuration;
// Both delegates are weak, so the window's owner must keep them alive.
@property(nullable, weak) id<WKNavigationDelegate> navigationDelegate;
@property(nullable, weak) id<WKUIDelegate> UIDelegate;
// Nil until something has been loaded.
@property(nullable, readonly, copy) NSURL* URL;
- (nullable WKNavigation*)loadRequest:(NSURLRequest*)request;
- (void)evaluateJavaScript:(NSString*)javaScriptString
                   inFrame:(nullable WKFrameInfo*)frame
            inContentWorld:(WKContentWorld*)contentWorld
         completionHandler:(void (^_Nullable)(id _Nullable result, NSError* _Nullable error))completionHandler
    LUNVAR_AVAILABLE(11.0);
// A nil frame means the main frame.
@end

NS_ASSUME_NONNULL_END
